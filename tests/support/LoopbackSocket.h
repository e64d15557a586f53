#pragma once

namespace testsupport {

// A TCP socket bound on 127.0.0.1 to a port of the system's choosing, written to `port`; not yet
// listening. Throws when it cannot be had.
int boundLoopbackSocket(int& port);

}  // namespace testsupport
