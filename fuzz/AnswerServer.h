#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/base/Types.h"
#include "platform/net/Reachability.h"

namespace httplib {
class Server;
}

namespace fuzz {

// A server on 127.0.0.1 that answers every request with one body, made the API base address
// before any request is made. The network reads as reachable while it lives.
class AnswerServer {
  public:
    AnswerServer();
    ~AnswerServer();

    void setBody(base::Bytes body);
    std::string url(const std::string& path) const;

  private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    base::Bytes body_;
    net::ScopedReachabilityOverride reachable_{true};
};

// An answer envelope as the API server writes it: serialised, scrambled, one line of Base64.
base::Bytes envelopeBody(int code, const std::string& message, const base::Bytes& data);

// Runs the main loop until done, or a few seconds of real time pass.
void runUntil(const bool& done);

}  // namespace fuzz
