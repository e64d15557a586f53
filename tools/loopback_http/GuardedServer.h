#pragma once

#include <httplib.h>

#include <atomic>
#include <cstddef>
#include <string>

namespace loopback {

// An HTTP server whose workers only ever see a request whose head has arrived whole, within the read
// timeout and within RequestHead's bounds. Until then a connection waits in one thread that watches all
// of them, so any number of clients that connect and send nothing (or a line now and then) never keep
// a worker, and so another client, from being served. Waiting connections are closed when their time
// is up, and the oldest of them when more than `mostConnections` are open; a head beyond the bounds is
// answered 431. Each connection carries one request.
class GuardedServer : public httplib::Server {
  public:
    explicit GuardedServer(size_t workers = 16, size_t mostConnections = 256);

  private:
    class Gate;
    bool process_and_close_socket(socket_t sock) override;
    // On a worker: answers the request whose head (and what came after it) was read already.
    void serve(socket_t sock, std::string received);

    const size_t workers_;
    const size_t mostConnections_;
    // The gate of the listening loop running, if any; used on that loop's thread only.
    Gate* gate_ = nullptr;
};

}  // namespace loopback
