#pragma once

namespace httplib {
class Server;
}

namespace loopback {

// Binds the server to 127.0.0.1 (port 0: a free one) and returns the port, or -1 when it cannot.
// The backlog takes a browser's burst of connections (the library's own is 5: a SYN beyond it is sent
// again only a second later). The kernel hands a connection over once its request starts to arrive (or
// after half a minute, or at once beyond the backlog), and it carries that one request: a connection a
// client keeps open after use never ties a worker up, and stop() returns at once instead of after the
// library's idle timeout. GuardedServer keeps the ones handed over without a request from the workers too.
int listen(httplib::Server& server, int port = 0);

}  // namespace loopback
