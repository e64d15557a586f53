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
#include <thread>
#include <vector>

#include "tools/loopback_http/ReadAheadStream.h"
#include "tools/loopback_http/RequestHead.h"

namespace loopback {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr char kTooLarge[] =
    "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

milliseconds durationOf(time_t seconds, time_t microseconds) {
    return std::chrono::duration_cast<milliseconds>(std::chrono::seconds(seconds) +
                                                    std::chrono::microseconds(microseconds));
}

void closeConnection(socket_t sock) {
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
}

}  // namespace

// The connections of one listening loop: the accepted ones wait here for their request's head, read
// without blocking by one thread, and go to the workers once it is whole.
class GuardedServer::Gate : public httplib::TaskQueue {
  public:
    Gate(GuardedServer& server, milliseconds timeout)
        : server_(server), timeout_(timeout), workers_(server.workers_), wake_(::eventfd(0, EFD_CLOEXEC)) {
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
        Clock::time_point deadline;
        RequestHead head;
    };

    void wake() {
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wake_, &one, sizeof one);
    }

    void close(socket_t sock) {
        closeConnection(sock);
        --open_;
    }

    void watch() {
        std::vector<std::unique_ptr<Waiting>> waiting;  // oldest first
        std::vector<pollfd> fds;
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                for (socket_t sock : arrived_) {
                    waiting.push_back(std::make_unique<Waiting>(Waiting{sock, Clock::now() + timeout_, {}}));
                }
                arrived_.clear();
                if (stopping_) break;
            }
            size_t dropped = 0;
            while (open_ > server_.mostConnections_ && dropped < waiting.size())
                close(waiting[dropped++]->sock);
            waiting.erase(waiting.begin(), waiting.begin() + static_cast<ptrdiff_t>(dropped));

            fds.assign(1, pollfd{wake_, POLLIN, 0});
            for (const auto& w : waiting) fds.push_back(pollfd{w->sock, POLLIN, 0});
            int wait = -1;
            if (!waiting.empty()) {
                const auto left = std::chrono::ceil<milliseconds>(waiting.front()->deadline - Clock::now());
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
                if (fds[i + 1].revents ? receive(w) : expired(w, now)) waiting[i].reset();
            }
            std::erase(waiting, nullptr);
        }
        for (const auto& w : waiting) close(w->sock);
    }

    // A request that has not arrived whole in its time is not waited for any longer.
    bool expired(const Waiting& w, Clock::time_point now) {
        if (w.deadline > now) return false;
        close(w.sock);
        return true;
    }

    // Reads what arrived; true when the connection has left the waiting room.
    bool receive(Waiting& w) {
        char buffer[16 * 1024];
        for (;;) {
            const ssize_t received = ::recv(w.sock, buffer, sizeof buffer, MSG_DONTWAIT);
            if (received < 0 && errno == EINTR) continue;
            if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
            if (received <= 0) {
                close(w.sock);
                return true;
            }
            switch (w.head.add(buffer, static_cast<size_t>(received))) {
                case RequestHead::State::Incomplete:
                    continue;
                case RequestHead::State::TooLarge:
                    ::send(w.sock, kTooLarge, sizeof kTooLarge - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                    close(w.sock);
                    return true;
                case RequestHead::State::Complete:
                    workers_.enqueue([this, sock = w.sock, received = w.head.bytes()]() mutable {
                        server_.serve(sock, std::move(received));
                        close(sock);
                    });
                    return true;
            }
        }
    }

    GuardedServer& server_;
    const milliseconds timeout_;
    httplib::ThreadPool workers_;
    const int wake_;
    std::atomic<size_t> open_{0};
    std::mutex mutex_;
    std::vector<socket_t> arrived_;
    bool stopping_ = false;
    std::thread watcher_;
};

GuardedServer::GuardedServer(size_t workers, size_t mostConnections)
    : workers_(workers), mostConnections_(mostConnections) {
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
    ReadAheadStream stream(sock, std::move(received), durationOf(read_timeout_sec_, read_timeout_usec_),
                           durationOf(write_timeout_sec_, write_timeout_usec_));
    bool closed = false;
    process_request(stream, true, closed, {});
}

}  // namespace loopback
