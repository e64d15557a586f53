#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "tools/sample_server/Answer.h"

namespace loopback {
class GuardedServer;
}

namespace sample {

class SampleWorld;

// Thrown when the server cannot listen on the port it was given.
struct PortUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The sample API server on 127.0.0.1: every API operation of the app answered in envelopes from the
// sample content, and the article pages, pictures and web pages that content points at.
class SampleServer {
  public:
    // How long a request's head may take to arrive, then its body, and each write of the answer.
    static constexpr std::chrono::milliseconds kRequestTimeout{5000};

    // Binds 127.0.0.1 on the port (0: a free one), reads the content and opens the world's database
    // (none: a world in memory); throws when any of them fails (PortUnavailable for the port).
    explicit SampleServer(const std::filesystem::path& contentDir, int port = 0,
                          const std::filesystem::path& database = {},
                          std::chrono::milliseconds requestTimeout = kRequestTimeout);
    ~SampleServer();
    SampleServer(const SampleServer&) = delete;
    SampleServer& operator=(const SampleServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>/", the app's API base address.
    std::string baseUrl() const;

    // Serves on a thread of its own until stop() or the end of the server.
    void start();
    void stop();

    // The verify code last handed out for a phone, as the log shows it.
    std::optional<std::string> verifyCodeFor(const std::string& phone);

  private:
    void route();

    std::unique_ptr<loopback::GuardedServer> http_;
    std::thread serving_;
    int port_ = 0;
    std::unique_ptr<SampleWorld> world_;
    OperationTable operations_;
    // One call at a time changes the world.
    std::mutex mutex_;
};

}  // namespace sample
