#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/ClientConnection.h"
#include "tools/loopback_http/GuardedServer.h"
#include "tools/loopback_http/LoopbackListen.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using testtools::Connection;

// A guarded server with the sample server's workers, serving a large answer made as it goes and a
// small one, for as long as it lives.
class Serving {
  public:
    static constexpr size_t kLarge = 8u << 20;

    explicit Serving(loopback::AnswerDeadline deadline) {
        // Each write alone waits long enough for a slow reader to make room.
        server_.set_write_timeout(5);
        server_.setAnswerDeadline(deadline);
        server_.Get("/large", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(
                kLarge, "application/octet-stream", [this](size_t, size_t length, httplib::DataSink& sink) {
                    return sink.write(piece_.data(), std::min(length, piece_.size()));
                });
        });
        server_.Get("/small", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("small", "text/plain");
        });
        port_ = loopback::listen(server_);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~Serving() {
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }

  private:
    const std::string piece_ = std::string(64 * 1024, 'x');
    loopback::GuardedServer server_{16};
    int port_ = 0;
    std::thread thread_;
};

std::string get(const std::string& path) { return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; }

// Twice as many clients as workers ask for a large answer and read it a sip at a time, always enough
// for each write to go on; a request sent after them is answered at once all the same, as each slow
// answer is cut off at its deadline.
TEST(GuardedServerTest, SlowReadersDoNotHoldTheWorkers) {
    Serving serving({200ms, 64u << 20});
    std::vector<std::unique_ptr<Connection>> readers;
    for (int i = 0; i < 32; ++i) {
        auto& reader = readers.emplace_back(std::make_unique<Connection>(serving.port(), 16 * 1024));
        ASSERT_TRUE(reader->connected(3s));
        ASSERT_TRUE(reader->send(get("/large"), Clock::now() + 3s));
    }
    std::atomic<bool> done{false};
    // The readers read by the wall clock, as the server's deadline counts.
    std::thread sipping([&] {
        while (!done) {
            for (auto& reader : readers) reader->sip(2048);
            std::this_thread::sleep_for(10ms);
        }
    });

    Connection c(serving.port());
    const auto start = Clock::now();
    const auto deadline = start + 2s;
    ASSERT_TRUE(c.send(get("/small"), deadline));
    const auto answer = c.receive(deadline).bytes;
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    done = true;
    sipping.join();
    EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 200 OK")
        << "after " << waited.count() << " ms";
    EXPECT_LT(waited, 2s);
}

}  // namespace
