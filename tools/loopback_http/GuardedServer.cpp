#include "tools/loopback_http/GuardedServer.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "tools/loopback_http/ReadAheadStream.h"
#include "tools/loopback_http/RequestBody.h"
#include "tools/loopback_http/RequestHead.h"

namespace loopback {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr char kHeadTooLarge[] =
    "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
constexpr char kBodyTooLarge[] =
    "HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
constexpr char kBadBody[] = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

milliseconds durationOf(time_t seconds, time_t microseconds) {
    return std::chrono::duration_cast<milliseconds>(std::chrono::seconds(seconds) +
                                                    std::chrono::microseconds(microseconds));
}

void closeConnection(socket_t sock) {
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
}

}  // namespace

// The connections of one listening loop: the accepted ones wait here for their request, head and body,
// read without blocking by one thread, and go to the workers once it is whole.
class GuardedServer::Gate : public httplib::TaskQueue {
  public:
    Gate(GuardedServer& server, milliseconds timeout)
        : server_(server),
          timeout_(timeout),
          // A single body of the largest size always finds room.
          mostHeld_(std::max(server.mostHeldBytes_, server.payload_max_length_)),
          workers_(server.workers_),
          wake_(::eventfd(0, EFD_CLOEXEC)) {
        watcher_ = std::thread([this] { watch(); });
    }

    ~Gate() override {
        if (watcher_.joinable()) shutdown();
        server_.gate_ = nullptr;
        ::close(wake_);
    }

    // On the listening thread: the library hands each accepted connection to process_and_close_socket,
    // which gives it to admit() without waiting.
    void enqueue(std::function<void()> fn) override { fn(); }

    void shutdown() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake();
        if (watcher_.joinable()) watcher_.join();
        workers_.shutdown();
    }

    void admit(socket_t sock) {
        // However fast clients connect, the open connections stay within twice the bound until the
        // watcher has closed the oldest waiting ones.
        if (open_ >= 2 * server_.mostConnections_) return closeConnection(sock);
        ++open_;
        {
            std::lock_guard lock(mutex_);
            arrived_.push_back(sock);
        }
        wake();
    }

  private:
    struct Waiting {
        socket_t sock;
        Clock::time_point deadline;  // of the head, then of the body
        RequestHead head;
        std::optional<RequestBody> body;  // once the head is whole
        size_t held = 0;                  // bytes read from the connection
    };

    void wake() {
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wake_, &one, sizeof one);
    }

    void close(socket_t sock, size_t held) {
        closeConnection(sock);
        held_ -= held;
        --open_;
    }

    void refuse(const Waiting& w, std::string_view answer) {
        ::send(w.sock, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        close(w.sock, w.held);
    }

    // Bodies are read while the bytes held by the connections of this loop leave room; until then the
    // senders wait, their time running.
    bool roomForBodies() const { return held_ < mostHeld_; }

    void watch() {
        std::vector<std::unique_ptr<Waiting>> waiting;  // oldest first
        std::vector<pollfd> fds;
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                for (socket_t sock : arrived_) {
                    waiting.push_back(
                        std::make_unique<Waiting>(Waiting{sock, Clock::now() + timeout_, {}, {}, 0}));
                }
                arrived_.clear();
                if (stopping_) break;
            }
            size_t dropped = 0;
            while (open_ > server_.mostConnections_ && dropped < waiting.size()) {
                close(waiting[dropped]->sock, waiting[dropped]->held);
                ++dropped;
            }
            waiting.erase(waiting.begin(), waiting.begin() + static_cast<ptrdiff_t>(dropped));

            fds.assign(1, pollfd{wake_, POLLIN, 0});
            const bool room = roomForBodies();
            std::optional<Clock::time_point> first;
            for (const auto& w : waiting) {
                fds.push_back(pollfd{w->sock, static_cast<short>(w->body && !room ? 0 : POLLIN), 0});
                first = std::min(first.value_or(w->deadline), w->deadline);
            }
            int wait = -1;
            if (first) {
                const auto left = std::chrono::ceil<milliseconds>(*first - Clock::now());
                wait = static_cast<int>(std::max<int64_t>(0, left.count()));
            }
            if (::poll(fds.data(), fds.size(), wait) < 0 && errno != EINTR) break;
            if (fds[0].revents) {
                uint64_t count = 0;
                [[maybe_unused]] const auto read = ::read(wake_, &count, sizeof count);
            }
            const auto now = Clock::now();
            for (size_t i = 0; i < waiting.size(); ++i) {
                Waiting& w = *waiting[i];
                const short events = fds[i + 1].revents;
                // A connection that sends a little at every turn still has its time run out.
                if (events & POLLIN ? receive(w) || expired(w, now) : events ? gone(w) : expired(w, now))
                    waiting[i].reset();
            }
            std::erase(waiting, nullptr);
        }
        for (const auto& w : waiting) close(w->sock, w->held);
    }

    // A request that has not arrived whole in its time is not waited for any longer.
    bool expired(const Waiting& w, Clock::time_point now) {
        if (w.deadline > now) return false;
        close(w.sock, w.held);
        return true;
    }

    // A connection not being read reports an error or its end.
    bool gone(const Waiting& w) {
        close(w.sock, w.held);
        return true;
    }

    // Reads what arrived; true when the connection has left the waiting room.
    bool receive(Waiting& w) {
        char buffer[16 * 1024];
        while (!w.body || roomForBodies()) {
            const ssize_t received = ::recv(w.sock, buffer, sizeof buffer, MSG_DONTWAIT);
            if (received < 0 && errno == EINTR) continue;
            if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
            if (received <= 0) return gone(w);
            const std::string_view bytes(buffer, static_cast<size_t>(received));
            w.held += bytes.size();
            held_ += bytes.size();
            const bool hadHead = w.body.has_value();
            switch (w.head.add(bytes.data(), bytes.size())) {
                case RequestHead::State::Incomplete:
                    continue;
                case RequestHead::State::TooLarge:
                    refuse(w, {kHeadTooLarge, sizeof kHeadTooLarge - 1});
                    return true;
                case RequestHead::State::Complete:
                    break;
            }
            if (!hadHead) {
                // The body has a time of its own to arrive in, as the head had.
                w.body.emplace(std::string_view(w.head.bytes()).substr(0, w.head.length()),
                               server_.payload_max_length_);
                w.deadline = Clock::now() + timeout_;
            }
            const auto body = hadHead ? bytes : std::string_view(w.head.bytes()).substr(w.head.length());
            switch (w.body->add(body)) {
                case RequestBody::State::Incomplete:
                    continue;
                case RequestBody::State::TooLarge:
                    refuse(w, {kBodyTooLarge, sizeof kBodyTooLarge - 1});
                    return true;
                case RequestBody::State::Malformed:
                    refuse(w, {kBadBody, sizeof kBadBody - 1});
                    return true;
                case RequestBody::State::Complete:
                    break;
            }
            std::string request = w.head.takeBytes();
            request.resize(w.head.length() + w.body->length());
            workers_.enqueue([this, sock = w.sock, held = w.held, request = std::move(request)]() mutable {
                server_.serve(sock, std::move(request));
                close(sock, held);
                // Room freed may let bodies waiting for it be read.
                wake();
            });
            return true;
        }
        return false;
    }

    GuardedServer& server_;
    const milliseconds timeout_;
    const size_t mostHeld_;
    httplib::ThreadPool workers_;
    const int wake_;
    std::atomic<size_t> open_{0};
    std::atomic<size_t> held_{0};
    std::mutex mutex_;
    std::vector<socket_t> arrived_;
    bool stopping_ = false;
    std::thread watcher_;
};

GuardedServer::GuardedServer(size_t workers, size_t mostConnections, size_t mostHeldBytes)
    : workers_(workers), mostConnections_(mostConnections), mostHeldBytes_(mostHeldBytes) {
    new_task_queue = [this] {
        gate_ = new Gate(*this, durationOf(read_timeout_sec_, read_timeout_usec_));
        return gate_;
    };
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
    if (!gate_) {
        closeConnection(sock);
        return false;
    }
    gate_->admit(sock);
    return true;
}

void GuardedServer::serve(socket_t sock, std::string received) {
    ReadAheadStream stream(sock, std::move(received), durationOf(write_timeout_sec_, write_timeout_usec_),
                           answerDeadline_);
    bool closed = false;
    process_request(stream, true, closed, {});
}

}  // namespace loopback
