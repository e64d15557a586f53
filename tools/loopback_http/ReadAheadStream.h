#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace loopback {

// How long an answer may take to be written whole, from its first byte: a grace, then its bytes at a
// least rate. Far more than a client on this machine needs, however large the answer.
struct AnswerDeadline {
    std::chrono::milliseconds grace{2000};
    size_t leastBytesPerSecond = 8u << 20;
};

// A connection as the HTTP library reads and writes it, its request read whole ahead: reads hand back
// those bytes and then end, never waiting on the connection. Each write waits its timeout at most, and
// none goes on past the answer's deadline, so a client that takes a little now and then holds the
// worker writing to it no longer than that.
class ReadAheadStream : public httplib::Stream {
  public:
    ReadAheadStream(socket_t sock, std::string request, std::chrono::milliseconds writeTimeout,
                    AnswerDeadline deadline);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return sock_; }

  private:
    using Clock = std::chrono::steady_clock;

    // Whether `bytes` more may be sent now, waiting for room within the write timeout and the deadline.
    bool waitWritable(size_t bytes) const;

    socket_t sock_;
    std::string buffer_;
    size_t offset_ = 0;
    std::chrono::milliseconds writeTimeout_;
    AnswerDeadline deadline_;
    std::optional<Clock::time_point> firstWrite_;
    size_t written_ = 0;
};

}  // namespace loopback
