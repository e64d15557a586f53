/*
 * Hands the HTTP library a request that was already read whole, and writes the answer under a
 * deadline. Reads copy from the held bytes and never touch the socket. Each write first polls for
 * room, waiting no longer than the write timeout or what is left of the answer's deadline, then
 * sends only what fits without blocking. The deadline is set from the first write: the grace plus
 * the time the bytes written and being written take at the least rate. Addresses come from
 * getpeername and getsockname on the socket.
 */
#include "tools/loopback_http/ReadAheadStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace loopback {
namespace {

// True only when poll reports an event; a timeout or a failing poll gives false. EINTR restarts
// the wait with the full timeout again.
bool waitFor(socket_t sock, short events, std::chrono::milliseconds timeout) {
    pollfd fd{sock, events, 0};
    int ready = 0;
    do {
        ready = ::poll(&fd, 1, static_cast<int>(timeout.count()));
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// Fills ip and port for IPv4 and IPv6 only; for any other family, port is left unchanged.
void addressOf(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

}  // namespace

ReadAheadStream::ReadAheadStream(socket_t sock, std::string request, std::chrono::milliseconds writeTimeout,
                                 AnswerDeadline deadline)
    : sock_(sock), buffer_(std::move(request)), writeTimeout_(writeTimeout), deadline_(deadline) {}

bool ReadAheadStream::is_readable() const { return offset_ < buffer_.size(); }

bool ReadAheadStream::is_writable() const { return waitWritable(0); }

bool ReadAheadStream::waitWritable(size_t bytes) const {
    // The library asks to write the rest of a body at once: the deadline counts the whole answer.
    const std::chrono::duration<double> atLeastRate(
        double(written_ + bytes) / double(std::max<size_t>(deadline_.leastBytesPerSecond, 1)));
    // With the default grace of 2 s and 8 MiB/s, an answer whose bytes total 16 MiB must end 2 s +
    // 2 s = 4 s after its first write. Before any write, the clock starts now. The max with 1
    // keeps a zero rate from dividing by zero.
    const auto deadline = firstWrite_.value_or(Clock::now()) + deadline_.grace +
                          std::chrono::duration_cast<Clock::duration>(atLeastRate);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    // Rounding up keeps a deadline less than a millisecond away from counting as already passed.
    return left.count() > 0 && waitFor(sock_, POLLOUT, std::min(writeTimeout_, left));
}

// Once every held byte is handed out, this returns 0, which the library takes as the end of the
// stream.
ssize_t ReadAheadStream::read(char* ptr, size_t size) {
    const size_t count = std::min(size, buffer_.size() - offset_);
    std::memcpy(ptr, buffer_.data() + offset_, count);
    offset_ += count;
    return static_cast<ssize_t>(count);
}

ssize_t ReadAheadStream::write(const char* ptr, size_t size) {
    if (!firstWrite_) firstWrite_ = Clock::now();
    for (;;) {
        if (!waitWritable(size)) return -1;
        // What fits now, without waiting: a blocking send waits for the rest up to the socket's own
        // timeout, past the deadline.
        const ssize_t sent = ::send(sock_, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) {
            written_ += static_cast<size_t>(sent);
            return sent;
        }
        // EAGAIN can follow a positive poll; looping recomputes the time left, so the deadline
        // still ends the loop.
        if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    }
}

void ReadAheadStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        addressOf(address, ip, port);
}

void ReadAheadStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        addressOf(address, ip, port);
}

}  // namespace loopback
