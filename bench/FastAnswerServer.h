#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bench {

// A plain HTTP/1.1 peer on 127.0.0.1: kept-alive connections, one thread each, and for every POST the
// body fixed for its path in one write (404 for other paths). It does next to nothing per call, so a pair
// that talks to it measures the clients, not the server.
class FastAnswerServer {
  public:
    // Paths without the leading "/".
    explicit FastAnswerServer(std::map<std::string, std::string> bodies);
    ~FastAnswerServer();
    FastAnswerServer(const FastAnswerServer&) = delete;
    FastAnswerServer& operator=(const FastAnswerServer&) = delete;

    // "http://127.0.0.1:<port>/"
    std::string baseUrl() const;
    std::string url(const std::string& path) const { return baseUrl() + path; }

  private:
    void acceptConnections();
    void serve(int fd);
    std::string answerFor(const std::string& path) const;

    const std::map<std::string, std::string> bodies_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<int> connections_;
    std::vector<std::thread> servers_;
};

}  // namespace bench
