#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// An HTTP proxy on 127.0.0.1 that answers CONNECT with "HTTP/1.1 200 Connection established" and then
// carries bytes both ways between the client and the port asked for on 127.0.0.1. With interim heads
// set, it sends them to the client ahead of the origin's answer, as a server sending early hints does.
class ConnectProxy {
  public:
    ConnectProxy();
    ~ConnectProxy();
    ConnectProxy(const ConnectProxy&) = delete;
    ConnectProxy& operator=(const ConnectProxy&) = delete;

    // "http://127.0.0.1:<port>"
    std::string url() const;
    // Tunnels opened so far.
    size_t tunnels() const { return tunnels_.load(); }
    // Whole heads, each ended by an empty line, for tunnels opened later.
    void setInterimHeads(std::string heads);

  private:
    void acceptLoop();
    void tunnel(int client);

    int listener_ = -1;
    int port_ = 0;
    int stop_[2] = {-1, -1};  // a pipe: closing its write end wakes every thread to end
    std::atomic<size_t> tunnels_{0};
    std::mutex mutex_;
    std::string interimHeads_;
    std::vector<std::thread> threads_;
    std::thread acceptor_;
};

}  // namespace testsupport
