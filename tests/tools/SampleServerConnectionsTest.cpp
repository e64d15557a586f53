#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/tools/ClientConnection.h"
#include "tools/sample_server/SampleServer.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using testtools::Connection;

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
