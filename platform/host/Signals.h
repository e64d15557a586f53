#pragma once

namespace host {

// SIGINT and SIGTERM end the host through requestQuit, from a thread of their own (handlers only
// write to a pipe, so nothing unsafe runs in them).
void quitOnSignals();

}  // namespace host
