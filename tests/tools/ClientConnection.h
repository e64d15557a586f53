#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>

namespace testtools {

// A connection to a server on 127.0.0.1 as a client that may misbehave drives it.
class Connection {
  public:
    using Clock = std::chrono::steady_clock;

    // Connects without waiting for the server to accept; a receive buffer of that many bytes when given,
    // as a client that reads slowly keeps a small one.
    explicit Connection(int port, int receiveBuffer = 0)
        : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
        if (receiveBuffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    ~Connection() { ::close(fd_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool connected(std::chrono::milliseconds timeout) {
        pollfd p{fd_, POLLOUT, 0};
        return ::poll(&p, 1, static_cast<int>(timeout.count())) > 0 && (p.revents & POLLOUT);
    }

    // Sends what the server takes before the deadline; false when it stopped taking it.
    bool send(const std::string& bytes, Clock::time_point deadline) {
        for (size_t sent = 0; sent < bytes.size();) {
            if (!waitFor(POLLOUT, deadline)) return false;
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    // What the server sent until it closed the connection or the deadline passed.
    struct Received {
        std::string bytes;
        bool closed = false;
    };
    Received receive(Clock::time_point deadline) {
        Received r;
        char buffer[4096];
        while (waitFor(POLLIN, deadline)) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                r.closed = true;
                break;
            }
            r.bytes.append(buffer, static_cast<size_t>(n));
        }
        return r;
    }

    // Takes at most that many of the bytes that have come, without waiting: a slow reader's sip.
    void sip(size_t most) {
        char buffer[4096];
        [[maybe_unused]] const ssize_t n = ::recv(fd_, buffer, std::min(most, sizeof buffer), MSG_DONTWAIT);
    }

  private:
    bool waitFor(short events, Clock::time_point deadline) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd_, events, 0};
        return ::poll(&p, 1, static_cast<int>(left.count())) > 0;
    }

    int fd_;
};

}  // namespace testtools
