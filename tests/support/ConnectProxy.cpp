/*
 * Runs a loopback HTTP CONNECT proxy for tests. The constructor binds and listens, then an accept
 * thread starts one tunnel thread per client. Each tunnel reads the request head, connects to the
 * loopback port asked for and relays bytes both ways. It sends the configured interim heads to the
 * client once, after the client's first forwarded bytes. Every wait polls the read end of the stop
 * pipe beside its sockets, and the destructor closes the write end to wake them all.
 */
#include "tests/support/ConnectProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string_view>

#include "tests/support/LoopbackSocket.h"

namespace testsupport {
namespace {

// Loops because send may take only part of the buffer; MSG_NOSIGNAL makes a vanished peer fail the
// call instead of raising SIGPIPE. False on any error or zero-byte send, with an unknown amount
// already sent.
bool sendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= size_t(sent);
    }
    return true;
}

bool sendText(int fd, std::string_view text) { return sendAll(fd, text.data(), text.size()); }

// Waits for either socket (or the stop pipe); false once stopping.
bool waitFor(pollfd* fds, nfds_t count) {
    for (;;) {
        const int ready = ::poll(fds, count, -1);
        // The stop pipe is always the last entry: once its write end is closed, its read end
        // reports hang-up or end of file, and the waiter gets false even if a socket is ready too.
        if (ready > 0) return !(fds[count - 1].revents & (POLLIN | POLLHUP));
        // A signal interrupting poll just retries; any other poll failure ends the waiter as if
        // stopping.
        if (ready < 0 && errno != EINTR) return false;
    }
}

}  // namespace

ConnectProxy::ConnectProxy() {
    listener_ = boundLoopbackSocket(port_);
    // No thread runs yet, so a failure here only has the listener to close before throwing.
    if (::listen(listener_, 16) != 0 || ::pipe2(stop_, O_CLOEXEC) != 0) {
        ::close(listener_);
        throw std::runtime_error("ConnectProxy could not listen");
    }
    // Started last, once the listener and stop pipe both exist, since the loop polls both.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

// Closing the write end wakes every waiter at once; the read end and the listener stay open until
// all threads are joined, since they still poll them.
ConnectProxy::~ConnectProxy() {
    ::close(stop_[1]);
    acceptor_.join();
    for (auto& thread : threads_) thread.join();
    ::close(stop_[0]);
    ::close(listener_);
}

std::string ConnectProxy::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

void ConnectProxy::setInterimHeads(std::string heads) {
    std::lock_guard lock(mutex_);
    interimHeads_ = std::move(heads);
}

void ConnectProxy::acceptLoop() {
    for (;;) {
        pollfd fds[] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (!waitFor(fds, 2)) return;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        // A failed accept is skipped and the loop polls again.
        if (client < 0) continue;
        // Only this thread adds, and the destructor joins it before reading the list.
        threads_.emplace_back([this, client] { tunnel(client); });
    }
}

void ConnectProxy::tunnel(int client) {
    std::string head;
    char buffer[16 * 1024];
    while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd fds[] = {{client, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        const ssize_t got = waitFor(fds, 2) ? ::recv(client, buffer, sizeof buffer, 0) : 0;
        // A stop, a read error or the client closing before the head is complete drops the
        // connection without an answer.
        if (got <= 0) return (void)::close(client);
        head.append(buffer, size_t(got));
    }
    // "CONNECT 127.0.0.1:<port> HTTP/1.1"
    const size_t colon = head.find(':');
    if (!head.starts_with("CONNECT 127.0.0.1:") || colon == std::string::npos) {
        sendText(client, "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
        return (void)::close(client);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(std::stoi(head.substr(colon + 1))));
    const int origin = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A refused connection, such as one to a ClosedPort, gets 502.
    if (::connect(origin, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        sendText(client, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
        ::close(origin);
        return (void)::close(client);
    }
    // Counted only once the origin has accepted, so forbidden or refused requests do not show in
    // tunnels().
    ++tunnels_;
    const std::string established = "HTTP/1.1 200 Connection established\r\nProxy-Agent: test\r\n\r\n";
    std::string interim;
    {
        std::lock_guard lock(mutex_);
        // Copied under the lock when the tunnel opens, so later calls to setInterimHeads affect
        // only tunnels opened after them.
        interim = interimHeads_;
    }
    if (sendAll(client, established.data(), established.size())) {
        for (;;) {
            pollfd fds[] = {{client, POLLIN, 0}, {origin, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (!waitFor(fds, 3)) break;
            // When both sockets are ready the client is served first; the origin's data waits for
            // the next poll.
            const bool fromClient = fds[0].revents != 0;
            const int from = fromClient ? client : origin;
            const int to = fromClient ? origin : client;
            const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
            // Either side closing or failing ends the tunnel and closes both sockets.
            if (got <= 0) break;
            if (!sendAll(to, buffer, size_t(got))) break;
            // The request went on: its interim heads come back before the answer does.
            if (fromClient && !interim.empty() && !sendAll(client, interim.data(), interim.size())) break;
            // Cleared after the first forwarded client data, so the heads go out at most once per
            // tunnel.
            if (fromClient) interim.clear();
        }
    }
    ::close(origin);
    ::close(client);
}

}  // namespace testsupport
