#pragma once

#include <httplib.h>

#include <atomic>
#include <cstddef>
#include <string>

#include "tools/loopback_http/ReadAheadStream.h"

namespace loopback {

// An HTTP server whose workers only ever see a request that has arrived whole: its head within the read
// timeout and within RequestHead's bounds, then its body within another read timeout and within the
// payload bound. Until then a connection waits in one thread that watches all of them, so any number of
// clients that connect and send nothing, a head without its body, or a byte now and then, never keep a
// worker, and so another client, from being served. Waiting connections are closed when their time is
// up, and the oldest of them when more than `mostConnections` are open; a head beyond the bounds is
// answered 431, a body beyond the payload bound 413 (a declared length at once, before the body), a body
// whose framing cannot be read 400. Bodies are read only while the bytes read and not yet answered are
// fewer than `mostHeldBytes` (or the payload bound, when larger); until then they wait, their time
// running. An answer is written within its deadline or its connection closed, so clients that read
// slowly hold a worker no longer than that. Each connection carries one request.
class GuardedServer : public httplib::Server {
  public:
    explicit GuardedServer(size_t workers = 16, size_t mostConnections = 256,
                           size_t mostHeldBytes = 64u << 20);

    // Before the server listens.
    void setAnswerDeadline(AnswerDeadline deadline) { answerDeadline_ = deadline; }

  private:
    class Gate;
    bool process_and_close_socket(socket_t sock) override;
    // On a worker: answers the request, read whole already.
    void serve(socket_t sock, std::string received);

    const size_t workers_;
    const size_t mostConnections_;
    const size_t mostHeldBytes_;
    AnswerDeadline answerDeadline_;
    // The gate of the listening loop running, if any; used on that loop's thread only.
    Gate* gate_ = nullptr;
};

}  // namespace loopback
