/*
 * Answers HTTP requests on loopback with fixed bodies. The constructor binds a kernel-chosen port
 * and starts an accept thread. Each accepted connection gets its own thread running serve, which
 * gathers whole requests (head plus Content-Length bytes) and writes a response built once per
 * path by answerFor. The destructor stops everything in order: flag, listener, acceptor, then
 * connections, their threads and their descriptors.
 */
#include "bench/FastAnswerServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace bench {
namespace {

// The Content-Length of a header block, 0 when it has none.
size_t contentLength(const std::string& head) {
    // The search starts at the first CRLF, so the request line is skipped and each header is
    // matched case-insensitively right after a line break.
    for (size_t at = head.find("\r\n"); at != std::string::npos; at = head.find("\r\n", at + 2)) {
        static constexpr char kName[] = "content-length:";
        if (strncasecmp(head.c_str() + at + 2, kName, sizeof kName - 1) == 0)
            return std::strtoul(head.c_str() + at + 2 + sizeof kName - 1, nullptr, 10);
    }
    return 0;
}

bool writeAll(int fd, const std::string& data) {
    for (size_t sent = 0; sent < data.size();) {
        // MSG_NOSIGNAL makes a write to a closed peer fail here instead of raising SIGPIPE.
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

FastAnswerServer::FastAnswerServer(std::map<std::string, std::string> bodies) : bodies_(std::move(bodies)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed address asks for port 0, so the kernel picks a free port and getsockname reads it
    // back.
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        std::abort();
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptConnections(); });
}

FastAnswerServer::~FastAnswerServer() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    ::close(listener_);
    {
        std::lock_guard lock(mutex_);
        // Each serve thread's recv then returns, so the joins below end.
        for (int fd : connections_) ::shutdown(fd, SHUT_RDWR);
    }
    for (auto& server : servers_) server.join();
    for (int fd : connections_) ::close(fd);
}

std::string FastAnswerServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

void FastAnswerServer::acceptConnections() {
    while (!stopping_) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        // A failed accept, including the one caused by the shutdown, goes back to check stopping_.
        if (fd < 0) continue;
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::lock_guard lock(mutex_);
        connections_.push_back(fd);
        servers_.emplace_back([this, fd] { serve(fd); });
    }
}

std::string FastAnswerServer::answerFor(const std::string& path) const {
    auto found = bodies_.find(path);
    // An unknown path gets an empty body with 404.
    const std::string body = found == bodies_.end() ? std::string() : found->second;
    return std::string(found == bodies_.end() ? "HTTP/1.1 404 Not Found" : "HTTP/1.1 200 OK") +
           "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           body;
}

void FastAnswerServer::serve(int fd) {
    // Answers made once per path: the loop only reads requests and writes bytes.
    std::map<std::string, std::string> answers;
    std::string buffer;
    char chunk[16384];
    for (;;) {
        const size_t headEnd = buffer.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            // E.g. a head ending at headEnd with "Content-Length: 10" needs headEnd + 4 + 10
            // bytes; the head passed keeps its last header's CRLF.
            const size_t end = headEnd + 4 + contentLength(buffer.substr(0, headEnd + 2));
            if (buffer.size() >= end) {
                // "POST /bench/call HTTP/1.1" gives "bench/call": the text between the first two
                // spaces, without its slash.
                const size_t pathStart = buffer.find(' ') + 1;
                const std::string path =
                    buffer.substr(pathStart + 1, buffer.find(' ', pathStart) - pathStart - 1);
                auto answer = answers.find(path);
                if (answer == answers.end()) answer = answers.emplace(path, answerFor(path)).first;
                if (!writeAll(fd, answer->second)) return;
                // Only this request is dropped; a pipelined next one stays and is checked before
                // reading again.
                buffer.erase(0, end);
                continue;
            }
        }
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return;
        buffer.append(chunk, static_cast<size_t>(n));
    }
}

}  // namespace bench
