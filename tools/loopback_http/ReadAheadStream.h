#pragma once

#include <httplib.h>

#include <chrono>
#include <string>

namespace loopback {

// A connection as the HTTP library reads and writes it, its request read whole ahead: reads hand back
// those bytes and then end, never waiting on the connection. Each write waits its timeout at most.
class ReadAheadStream : public httplib::Stream {
  public:
    ReadAheadStream(socket_t sock, std::string request, std::chrono::milliseconds writeTimeout);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return sock_; }

  private:
    socket_t sock_;
    std::string buffer_;
    size_t offset_ = 0;
    std::chrono::milliseconds writeTimeout_;
};

}  // namespace loopback
