#pragma once

namespace httplib {
class Server;
}

namespace loopback {

// Binds the server to 127.0.0.1 (port 0: a free one) and returns the port, or -1 when it cannot.
// The backlog takes a browser's burst of connections (the library's own is 5: a SYN beyond it is sent
// again only a second later). A connection reaches a worker only once its request has arrived, and
// carries that one request: no connection a client keeps open, used or opened ahead and never used,
// ties a worker up, and stop() returns at once instead of after the library's idle timeout.
int listen(httplib::Server& server, int port = 0);

}  // namespace loopback
