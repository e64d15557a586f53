#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tools/sample_server/SampleServer.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A connection to the server as a client that may misbehave drives it.
class Connection {
  public:
    // Connects without waiting for the server to accept.
    explicit Connection(int port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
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

  private:
    bool waitFor(short events, Clock::time_point deadline) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd_, events, 0};
        return ::poll(&p, 1, static_cast<int>(left.count())) > 0;
    }

    int fd_;
};

std::string pageRequest(const std::string& fields = "") {
    return "GET /page/invite.html HTTP/1.1\r\nHost: 127.0.0.1\r\n" + fields + "\r\n";
}

std::string statusLine(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

class SampleServerConnectionsTest : public ::testing::Test {
  protected:
    void start(std::chrono::milliseconds requestTimeout = sample::SampleServer::kRequestTimeout) {
        server = std::make_unique<sample::SampleServer>(TOVIKA_SAMPLE_CONTENT_DIR, 0, std::filesystem::path{},
                                                        requestTimeout);
        server->start();
    }

    // The status line of the answer to a request, waiting a few seconds at most: a connection attempt
    // the kernel dropped while its queue was full is tried again after a second.
    std::string ask(const std::string& request) {
        Connection c(server->port());
        const auto deadline = Clock::now() + 4s;
        c.send(request, deadline);
        return statusLine(c.receive(deadline).bytes);
    }

    std::unique_ptr<sample::SampleServer> server;
};

// Clients that connect and send nothing, or part of a request line, outnumber the server's workers many
// times; a request sent after them is answered without waiting for any of them to time out.
TEST_F(SampleServerConnectionsTest, IdleConnectionsDoNotHoldOthersUp) {
    start();
    std::vector<std::unique_ptr<Connection>> idle;
    for (int i = 0; i < 300; ++i) idle.push_back(std::make_unique<Connection>(server->port()));
    for (int i = 0; i < 40; ++i) {
        auto& c = idle.emplace_back(std::make_unique<Connection>(server->port()));
        ASSERT_TRUE(c->connected(3s));
        ASSERT_TRUE(c->send("GET /page/invite.html HT", Clock::now() + 3s));
    }
    EXPECT_EQ(ask(pageRequest()), "HTTP/1.1 200 OK");
}

// A request's head is held to a number of fields and a size; beyond either it is refused, not read on.
TEST_F(SampleServerConnectionsTest, RefusesHeadsBeyondTheBounds) {
    start();
    const auto fields = [](int count, size_t valueLength) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "X-Field-" + std::to_string(i) + ": " + std::string(valueLength, 'v') + "\r\n";
        return text;
    };
    struct Case {
        const char* name;
        std::string fields;
        bool answered;
    };
    const Case cases[] = {
        {"a few fields", fields(10, 20), true},
        {"the most fields", fields(99, 20), true},
        {"one field too many", fields(101, 20), false},
        {"a hundred thousand fields", fields(100000, 2), false},
        {"long fields", fields(5, 8000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string status = ask(pageRequest(c.fields));
        if (c.answered) {
            EXPECT_EQ(status, "HTTP/1.1 200 OK");
        } else {
            EXPECT_TRUE(status.empty() || status == "HTTP/1.1 431 Request Header Fields Too Large") << status;
        }
    }
}

// A request has a time to arrive in: one that stops part way, or comes a line at a time for longer, is
// closed when its time is up.
TEST_F(SampleServerConnectionsTest, ClosesARequestThatDoesNotArriveInTime) {
    start(300ms);
    for (const bool trickles : {false, true}) {
        SCOPED_TRACE(trickles ? "a line at a time" : "stops part way");
        Connection c(server->port());
        const auto deadline = Clock::now() + 3s;
        ASSERT_TRUE(c.send("GET /page/invite.html HTTP/1.1\r\n", deadline));
        Connection::Received received;
        for (int line = 0; line < 30 && !received.closed; ++line) {
            if (trickles) c.send("X-Line-" + std::to_string(line) + ": v\r\n", deadline);
            received = c.receive(std::min(deadline, Clock::now() + 100ms));
        }
        EXPECT_TRUE(received.closed);
        EXPECT_EQ(received.bytes.find("200 OK"), std::string::npos);
    }
}

// Requests whose body comes slowly or never (declared by length or sent in chunks) outnumber the
// workers; a request sent after them is answered without waiting for any of them.
TEST_F(SampleServerConnectionsTest, SlowBodiesDoNotHoldOthersUp) {
    start();
    const std::string starts[] = {
        "POST /article/getArticleList HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\n",
        "POST /article/getArticleList HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\nQ",
        "POST /article/getArticleList HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n"
        "a\r\nQ",
    };
    std::vector<std::unique_ptr<Connection>> slow;
    for (const auto& start : starts) {
        for (int i = 0; i < 20; ++i) {
            auto& c = slow.emplace_back(std::make_unique<Connection>(server->port()));
            ASSERT_TRUE(c->connected(3s));
            ASSERT_TRUE(c->send(start, Clock::now() + 3s));
        }
    }
    EXPECT_EQ(ask(pageRequest()), "HTTP/1.1 200 OK");
}

// A body has a time to arrive in, as the head has: one that comes a byte at a time for longer is
// closed when its time is up.
TEST_F(SampleServerConnectionsTest, ClosesABodyThatDoesNotArriveInTime) {
    start(300ms);
    struct Case {
        const char* name;
        std::string head;
        std::string piece;
    };
    const Case cases[] = {
        {"by length", "Content-Length: 1000", "Q"},
        {"in chunks", "Transfer-Encoding: chunked", "1\r\nQ\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Connection connection(server->port());
        const auto deadline = Clock::now() + 3s;
        ASSERT_TRUE(connection.send(
            "POST /article/getArticleList HTTP/1.1\r\nHost: 127.0.0.1\r\n" + c.head + "\r\n\r\n", deadline));
        Connection::Received received;
        for (int piece = 0; piece < 30 && !received.closed; ++piece) {
            connection.send(c.piece, deadline);
            received = connection.receive(std::min(deadline, Clock::now() + 100ms));
        }
        EXPECT_TRUE(received.closed);
        EXPECT_TRUE(received.bytes.empty()) << received.bytes;
    }
}

// Heads whose body never comes, many more than the server keeps open, never shut a later request out:
// the oldest of them are closed instead.
TEST_F(SampleServerConnectionsTest, HeadsWithoutTheirBodiesDoNotShutOthersOut) {
    start();
    std::vector<std::unique_ptr<Connection>> waiting;
    for (int i = 0; i < 600; ++i) {
        auto& c = waiting.emplace_back(std::make_unique<Connection>(server->port()));
        if (c->connected(3s))
            c->send("POST /user/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 10\r\n\r\n",
                    Clock::now() + 3s);
    }
    EXPECT_EQ(ask(pageRequest()), "HTTP/1.1 200 OK");
}

// A body is read whole before a worker sees the request, by its length or its chunks; one beyond the
// bound is refused when its head says so, before it is sent, and one whose chunks cannot be read is
// refused too.
TEST_F(SampleServerConnectionsTest, ReadsBodiesWholeAndRefusesThoseBeyondTheBound) {
    start();
    const auto post = [](const std::string& fields, const std::string& body) {
        return "POST /no/such/operation HTTP/1.1\r\nHost: 127.0.0.1\r\n" + fields + "\r\n" + body;
    };
    struct Case {
        const char* name;
        std::string request;
        std::string status;
    };
    const Case cases[] = {
        {"by length", post("Content-Length: 5\r\n", "hello"), "HTTP/1.1 404 Not Found"},
        {"in chunks", post("Transfer-Encoding: chunked\r\n", "2;x=y\r\nhe\r\n3\r\nllo\r\n0\r\n\r\n"),
         "HTTP/1.1 404 Not Found"},
        {"no body", post("", ""), "HTTP/1.1 404 Not Found"},
        {"declared beyond the bound", post("Content-Length: 16777217\r\n", ""),
         "HTTP/1.1 413 Payload Too Large"},
        {"a chunk beyond the bound", post("Transfer-Encoding: chunked\r\n", "1000001\r\n"),
         "HTTP/1.1 413 Payload Too Large"},
        {"a length that is no number", post("Content-Length: 5x\r\n", "hello"), "HTTP/1.1 400 Bad Request"},
        {"a chunk size that is no number", post("Transfer-Encoding: chunked\r\n", "zz\r\n"),
         "HTTP/1.1 400 Bad Request"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ask(c.request), c.status);
    }
}

}  // namespace
