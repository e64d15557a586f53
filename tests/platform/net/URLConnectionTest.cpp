#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/URLConnection.h"
#include "platform/net/URLError.h"
#include "tests/support/ConnectProxy.h"
#include "tests/support/HeapMeter.h"
#include "tests/support/LoopbackSocket.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServer.h"

namespace {

using net::URLConnection;
using testsupport::Reply;

// Writes down every event of one exchange.
struct Recorder : net::URLConnectionDelegate {
    std::vector<std::string> events;
    std::optional<net::URLResponse> response;
    base::Bytes data;
    std::optional<base::Error> error;
    std::function<void(URLConnection&)> afterResponse;

    void connectionDidReceiveResponse(URLConnection& c, const net::URLResponse& r) override {
        events.push_back("response");
        response = r;
        if (afterResponse) afterResponse(c);
    }
    void connectionDidReceiveData(URLConnection&, base::Bytes d) override {
        if (events.empty() || events.back() != "data") events.push_back("data");
        if (data.empty()) {
            data = std::move(d);  // as it came, for its capacity
        } else {
            data += d;
        }
    }
    void connectionDidFinishLoading(URLConnection&) override { events.push_back("finish"); }
    void connectionDidFailWithError(URLConnection&, const base::Error& e) override {
        events.push_back("fail");
        error = e;
    }
    bool ended() const { return !events.empty() && (events.back() == "finish" || events.back() == "fail"); }
};

net::URLRequest post(const std::string& url, std::optional<base::Bytes> body, double timeout = 15) {
    net::URLRequest request;
    request.url = url;
    request.method = "POST";
    request.body = std::move(body);
    request.timeoutInterval = timeout;
    return request;
}

net::URLRequest get(const std::string& url, size_t maxBodyBytes = net::kDefaultMaxBodyBytes) {
    net::URLRequest request;
    request.url = url;
    request.maxBodyBytes = maxBodyBytes;
    return request;
}

class URLConnectionTest : public testsupport::TestEnvironment {
  protected:
    testsupport::TestServer server;
};

TEST_F(URLConnectionTest, PostsTheBodyWithoutExpectAndReportsResponseDataAndFinishInOrder) {
    // Large enough that libcurl would ask for "100 Continue" on its own.
    const base::Bytes body(200 * 1024, 'x');
    server.answer("upload", Reply::raw("the answer"));
    auto recorder = std::make_shared<Recorder>();
    auto connection = URLConnection::start(post(server.url("upload"), body), recorder);

    ASSERT_TRUE(runUntil([&] { return recorder->ended(); }));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"response", "data", "finish"}));
    EXPECT_EQ(recorder->response->statusCode, 200);
    EXPECT_EQ(recorder->response->expectedContentLength, 10);
    EXPECT_EQ(recorder->data, "the answer");
    EXPECT_FALSE(connection->isRunning());

    const auto requests = server.recordedRequests("upload");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, body);
    EXPECT_EQ(requests[0].headers.count("expect"), 0u);
}

// Left to itself libcurl would upload whatever the program's standard input holds.
TEST_F(URLConnectionTest, APostWithoutABodySendsAnEmptyOneAndNeverTheProgramsInput) {
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    const std::string typed = "what the program was given\n";
    ASSERT_EQ(::write(input[1], typed.data(), typed.size()), ssize_t(typed.size()));
    ::close(input[1]);
    const int standardInput = ::dup(0);
    ::dup2(input[0], 0);
    ::close(input[0]);

    server.answer("empty", Reply::raw("ok"));
    auto recorder = std::make_shared<Recorder>();
    auto connection = URLConnection::start(post(server.url("empty"), std::nullopt), recorder);
    const bool ended = runUntil([&] { return recorder->ended(); });
    ::dup2(standardInput, 0);
    ::close(standardInput);

    ASSERT_TRUE(ended);
    EXPECT_EQ(recorder->events.back(), "finish");
    const auto requests = server.recordedRequests("empty");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, "");
    EXPECT_EQ(requests[0].headers.count("transfer-encoding"), 0u);
}

TEST_F(URLConnectionTest, AnErrorStatusIsAnAnswerLikeAnyOther) {
    server.answer("broken", Reply::raw("body of 500", 500));
    auto recorder = std::make_shared<Recorder>();
    auto connection = URLConnection::start(post(server.url("broken"), base::Bytes()), recorder);

    ASSERT_TRUE(runUntil([&] { return recorder->ended(); }));
    EXPECT_EQ(recorder->events.back(), "finish");
    EXPECT_EQ(recorder->response->statusCode, 500);
    EXPECT_EQ(recorder->data, "body of 500");
}

TEST_F(URLConnectionTest, ExchangesStartedWhileTheNetworkStartIsHeldRunOnceReleased) {
    server.answer("first", Reply::raw("one"));
    server.answer("second", Reply::raw("two"));
    net::holdNetworkStart();
    std::vector<std::shared_ptr<Recorder>> recorders;
    std::vector<std::shared_ptr<URLConnection>> connections;
    for (const char* path : {"first", "second"}) {
        recorders.push_back(std::make_shared<Recorder>());
        connections.push_back(URLConnection::start(post(server.url(path), base::Bytes()), recorders.back()));
    }
    net::releaseNetworkStart();

    ASSERT_TRUE(runUntil([&] { return recorders[0]->ended() && recorders[1]->ended(); }));
    EXPECT_EQ(recorders[0]->data, "one");
    EXPECT_EQ(recorders[1]->data, "two");
    for (const auto& recorder : recorders) EXPECT_EQ(recorder->events.back(), "finish");
}

// At the program's end the network thread stops mid-exchange, so the exit's library clean-ups never run
// beside it; the program ends at once and cleanly.
TEST_F(URLConnectionTest, StoppingTheNetworkWithAnExchangeRunningLetsTheProgramEndCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            server.answer("held", Reply::raw("late").held());
            auto recorder = std::make_shared<Recorder>();
            auto connection = URLConnection::start(post(server.url("held"), base::Bytes("a")), recorder);
            if (!runUntil([&] { return server.heldCount("held") == 1; })) std::exit(2);
            const auto start = std::chrono::steady_clock::now();
            net::stopNetwork();
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            server.releaseAll();
            std::fprintf(stderr, seconds < 1 ? "stopped\n" : "stopped late\n");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^stopped\n$");
}

// Each failure carries its code for programs and a sentence for people: the reason is what screens show.
TEST_F(URLConnectionTest, TransportFailuresCarryThePlatformCodesAndAReadableReason) {
    testsupport::ClosedPort closed;
    testsupport::SilentServer silent;
    server.answer("drop", Reply::dropped());
    struct Case {
        std::string url;
        bool stalls;  // ends only by the idle time-out, on the loop clock
        int64_t code;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {closed.baseUrl() + "x", false, net::kURLErrorCannotConnectToHost, "无法连接服务器，请稍后再试"},
        {silent.baseUrl() + "x", true, net::kURLErrorTimedOut, "网络连接超时，请稍后再试"},
        {server.url("drop"), false, net::kURLErrorNetworkConnectionLost, "网络连接已中断，请稍后再试"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto recorder = std::make_shared<Recorder>();
        auto connection = URLConnection::start(post(c.url, base::Bytes("a"), 5), recorder);
        if (c.stalls) runFor(5);
        ASSERT_TRUE(runUntil([&] { return recorder->ended(); }));
        ASSERT_TRUE(recorder->error);
        EXPECT_EQ(recorder->error->domain, net::kURLErrorDomain);
        EXPECT_EQ(recorder->error->code, c.code);
        EXPECT_EQ(recorder->error->failureReason, c.reason);
        EXPECT_EQ(*recorder->error->userInfo[base::key(net::kURLErrorFailingURLKey)].text(), c.url);
    }
}

// A body is held whole: one past its request's bound fails the exchange with a clear error, whether its
// declared length says so (refused before the body, which here never comes whole) or it grows past the
// bound in chunks; a body of the bound itself is taken.
TEST_F(URLConnectionTest, ABodyPastTheBoundFailsTheExchange) {
    constexpr size_t kBound = 64 * 1024;
    server.answer("declared", Reply::dropped());
    server.answer("growing", Reply::chunks("", 64 * kBound));
    server.answer("at-bound", Reply::raw(base::Bytes(kBound, 'x')));
    server.answer("chunks-at-bound", Reply::chunks("ab", kBound - 2));
    struct Case {
        std::string path;
        size_t bound;
        bool taken;
    };
    const Case cases[] = {
        {"declared", 100, false},
        {"growing", kBound, false},
        {"at-bound", kBound, true},
        {"chunks-at-bound", kBound, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto recorder = std::make_shared<Recorder>();
        auto connection = URLConnection::start(get(server.url(c.path), c.bound), recorder);
        ASSERT_TRUE(runUntil([&] { return recorder->ended(); }));
        if (c.taken) {
            EXPECT_EQ(recorder->events.back(), "finish");
            EXPECT_EQ(recorder->data.size(), c.bound);
            continue;
        }
        EXPECT_EQ(recorder->events, (std::vector<std::string>{"response", "fail"})) << "no part of the body";
        ASSERT_TRUE(recorder->error);
        EXPECT_EQ(recorder->error->domain, net::kURLErrorDomain);
        EXPECT_EQ(recorder->error->code, net::kURLErrorDataLengthExceedsMaximum);
        EXPECT_EQ(recorder->error->failureReason, "服务器的回应过大");
    }
}

// Trailer fields after a chunked body count with the body against its bound, and more than a hundred
// of them fail the exchange as a body past the bound does, however many the server would send; a few
// within the bound leave the answer as it was.
TEST_F(URLConnectionTest, TrailerFieldsAreBoundedWithTheBody) {
    constexpr size_t kBound = 64 * 1024;
    const base::Bytes body(kBound / 2, 'b');
    struct Case {
        const char* name;
        Reply reply;
        bool taken;
    };
    const Case cases[] = {
        {"a couple", Reply::chunks(body).withTrailers(2), true},
        {"a hundred", Reply::chunks(body).withTrailers(100), true},
        {"one too many", Reply::chunks(body).withTrailers(101), false},
        {"endless", Reply::chunks(body).withTrailers(Reply::kEndless), false},
        // libcurl itself takes no trailer line of more than 4 KiB.
        {"within the bound with the body", Reply::chunks(body).withTrailers(3, 2000), true},
        {"past the bound with the body", Reply::chunks(body).withTrailers(20, 2000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.answer("trailers", c.reply);
        auto recorder = std::make_shared<Recorder>();
        auto connection = URLConnection::start(get(server.url("trailers"), kBound), recorder);
        ASSERT_TRUE(runUntil([&] { return recorder->ended(); }, 5));
        if (c.taken) {
            EXPECT_EQ(recorder->events, (std::vector<std::string>{"response", "data", "finish"}));
            EXPECT_EQ(recorder->data, body);
            continue;
        }
        EXPECT_EQ(recorder->events, (std::vector<std::string>{"response", "fail"}));
        ASSERT_TRUE(recorder->error);
        EXPECT_EQ(recorder->error->code, net::kURLErrorDataLengthExceedsMaximum);
    }
}

// Through a proxy's CONNECT tunnel (as https goes through the proxy of https_proxy), libcurl hands
// over the proxy's own head first: the answer is still the origin's, its status, fields and body, with
// or without interim heads before it; and trailer fields after its body are bounded as without a proxy.
TEST_F(URLConnectionTest, AnAnswerThroughAProxyTunnelIsTheOrigins) {
    testsupport::ConnectProxy proxy;
    net::ScopedProxyTunnel tunnel(proxy.url());
    constexpr size_t kBound = 64 * 1024;
    const base::Bytes body(kBound / 2, 'b');
    const std::string elsewhere = server.url("elsewhere");
    server.answer("moved", Reply::redirect(elsewhere, 302));
    server.answer("found", Reply::raw("the body"));
    server.answer("hundred-trailers", Reply::chunks(body).withTrailers(100));
    server.answer("endless-trailers", Reply::chunks(body).withTrailers(Reply::kEndless));
    const std::string hints = "HTTP/1.1 103 Early Hints\r\nLink: </a.css>\r\n\r\n";
    struct Case {
        const char* path;
        std::string interim;
        int status;  // 0: the exchange fails, its body past the bound
        std::optional<std::string> location;
        base::Bytes body;
    };
    const Case cases[] = {
        {"missing", "", 404, std::nullopt, ""},
        {"moved", "", 302, elsewhere, ""},
        {"found", "", 200, std::nullopt, "the body"},
        {"moved", hints, 302, elsewhere, ""},
        {"missing", "HTTP/1.1 100 Continue\r\n\r\n" + hints, 404, std::nullopt, ""},
        {"hundred-trailers", "", 200, std::nullopt, body},
        {"endless-trailers", "", 0, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.interim.empty() ? "" : " after interim heads"));
        proxy.setInterimHeads(c.interim);
        const size_t tunnels = proxy.tunnels();
        auto recorder = std::make_shared<Recorder>();
        auto connection = URLConnection::start(get(server.url(c.path), kBound), recorder);
        ASSERT_TRUE(runUntil([&] { return recorder->ended(); }, 5));
        EXPECT_EQ(proxy.tunnels(), tunnels + 1);
        ASSERT_TRUE(recorder->response);
        if (c.status == 0) {
            EXPECT_EQ(recorder->events, (std::vector<std::string>{"response", "fail"}));
            ASSERT_TRUE(recorder->error);
            EXPECT_EQ(recorder->error->code, net::kURLErrorDataLengthExceedsMaximum);
            continue;
        }
        EXPECT_EQ(recorder->events.back(), "finish");
        EXPECT_EQ(recorder->response->statusCode, c.status);
        const auto& headers = recorder->response->headers;
        const auto location = headers.find("location");
        EXPECT_EQ(location == headers.end() ? std::nullopt : std::optional(location->second), c.location);
        EXPECT_EQ(headers.count("proxy-agent"), 0u) << "the proxy's head is not the answer's";
        EXPECT_EQ(headers.count("link"), 0u) << "nor is an interim head";
        EXPECT_EQ(recorder->data, c.body);
    }
}

// A head is held whole until it ends: libcurl takes no more than 300 KiB of one, and past that the
// exchange fails, with no answer, however long the server would go on. A head of 200 KiB, far beyond what
// servers send (a few dozen cookies come to a few KiB), is an answer like any other.
TEST_F(URLConnectionTest, AHeadPastWhatLibcurlTakesFailsTheExchange) {
    struct Case {
        const char* name;
        size_t fields;  // of 48 bytes each
        bool taken;
    };
    const Case cases[] = {
        {"200 KiB", 200 * 1024 / 48, true},
        {"endless", Reply::kEndless, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LongHeadServer server(c.fields);
        auto recorder = std::make_shared<Recorder>();
        heapmeter::reset();
        auto connection = URLConnection::start(get(server.baseUrl() + "head"), recorder);
        ASSERT_TRUE(runUntil([&] { return recorder->ended(); }, 10));
        if (heapmeter::counts()) {
            EXPECT_LT(heapmeter::peakGrowth(), 4u << 20) << "the fields read, not what the server would send";
        }
        if (c.taken) {
            EXPECT_EQ(recorder->events, (std::vector<std::string>{"response", "data", "finish"}));
            ASSERT_TRUE(recorder->response);
            EXPECT_EQ(recorder->response->headers.size(), c.fields + 1);
            EXPECT_EQ(recorder->data, "body");
            continue;
        }
        EXPECT_EQ(recorder->events, (std::vector<std::string>{"fail"}));
        ASSERT_TRUE(recorder->error);
        EXPECT_EQ(recorder->error->code, net::kURLErrorNetworkConnectionLost);
        EXPECT_EQ(recorder->error->failureReason, "网络连接已中断，请稍后再试");
    }
}

// Trailer fields are no sign of life: a server that sends one now and then, each well within the idle
// time-out of the one before, still has the exchange time out that long after the body.
TEST_F(URLConnectionTest, ATrickleOfTrailerFieldsTimesOut) {
    server.answer("trickle", Reply::chunks("the body").withTrailers(Reply::kEndless, 8, true));
    auto recorder = std::make_shared<Recorder>();
    auto request = get(server.url("trickle"));
    request.timeoutInterval = 5;
    auto connection = URLConnection::start(request, recorder);
    ASSERT_TRUE(runUntil([&] { return server.heldCount("trickle") == 1; }));
    for (size_t field = 1; field <= 10 && !recorder->ended(); ++field) {
        runFor(2);
        server.release("trickle");
        ASSERT_TRUE(runUntil([&] { return server.trailersSent("trickle") == field || recorder->ended(); }));
    }
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"fail"}));
    ASSERT_TRUE(recorder->error);
    EXPECT_EQ(recorder->error->code, net::kURLErrorTimedOut);
    server.releaseAll();
}

// A head's lines are no sign of life, interim heads included: a server that sends one every second, well
// within the idle time-out, has the exchange fail as timed out that long after the request, directly and
// through a proxy's tunnel; a body that trickles as slowly beside it goes on.
TEST_F(URLConnectionTest, AHeadThatNeverEndsTimesOutWhileATrickledBodyGoesOn) {
    using Piece = testsupport::PacedHeadServer::Piece;
    constexpr base::TimeInterval kTimeout = 5;
    struct Case {
        const char* name;
        Piece piece;
        bool tunnel;
    };
    const Case cases[] = {
        {"interim heads", Piece::InterimHead, false},
        {"header fields", Piece::HeaderField, false},
        {"interim heads through a tunnel", Piece::InterimHead, true},
        {"header fields through a tunnel", Piece::HeaderField, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A path of its own: the server may still hold the answer of the case before.
        const std::string trickle = "trickle-" + std::to_string(&c - cases);
        server.answer(trickle, Reply::dripping(base::Bytes(64, 'd'), 1u << 20));
        testsupport::PacedHeadServer head(c.piece);
        testsupport::ConnectProxy proxy;
        std::optional<net::ScopedProxyTunnel> tunnel;
        if (c.tunnel) tunnel.emplace(proxy.url());

        auto heads = std::make_shared<Recorder>();
        auto headRequest = get(head.baseUrl() + "head");
        headRequest.timeoutInterval = kTimeout;
        auto headConnection = URLConnection::start(headRequest, heads);
        auto body = std::make_shared<Recorder>();
        auto bodyRequest = get(server.url(trickle));
        bodyRequest.timeoutInterval = kTimeout;
        // Grown at each piece the client reads.
        auto growths = std::make_shared<std::atomic<size_t>>(0);
        bodyRequest.holdBodyBytes = [growths](size_t) {
            ++*growths;
            return true;
        };
        auto bodyConnection = URLConnection::start(bodyRequest, body);
        // Both requests sent (through the tunnel, past the proxy's head) and the body's first piece read.
        ASSERT_TRUE(
            runUntil([&] { return head.requests() == 1 && server.heldCount(trickle) == 1 && *growths > 0; }));

        for (size_t second = 1; second <= 2 * kTimeout; ++second) {
            SCOPED_TRACE("second " + std::to_string(second));
            runFor(1);
            if (second < kTimeout) {
                EXPECT_TRUE(heads->events.empty());
                head.release();
                ASSERT_TRUE(runUntil([&] { return head.sent() == second || heads->ended(); }));
            } else {
                EXPECT_EQ(heads->events, (std::vector<std::string>{"fail"}));
            }
            ASSERT_FALSE(body->ended());
            const size_t grown = *growths;
            server.release(trickle);
            ASSERT_TRUE(runUntil([&] { return *growths > grown || body->ended(); }));
        }
        ASSERT_TRUE(heads->error);
        EXPECT_EQ(heads->error->code, net::kURLErrorTimedOut);
        EXPECT_FALSE(body->ended());
        bodyConnection->cancel();
        server.releaseAll();
    }
}

// The body's buffer never grows past the bound, neither for a body of the bound nor for one cut off
// there: a string's own growth would double it. While it moves to a larger buffer both are held, at
// most half the bound and the bound, and both are counted: what the buffers hold never passes what its
// holder was told. It grows as bytes come, to a declared length at most, and holds what it was granted:
// a host that declares the bound and sends 32 bytes costs a few bytes.
TEST_F(URLConnectionTest, ABodyAtTheBoundIsHeldInNoMoreThanTheBound) {
    constexpr size_t kBound = 64u << 20;
    constexpr size_t kMargin = 1u << 20;
    // No doubling of any piece reaches it: the declared length ends the growth.
    constexpr size_t kBetweenDoublings = (3u << 20) + 12345;
    struct Case {
        const char* name;
        Reply reply;
        bool taken;
        size_t heldAtMost;  // by the body's buffer once it has grown
        // Made by the server as it goes, so that the heap's growth is the client's.
        bool measuresPeak;
    };
    const Case cases[] = {
        {"at the bound", Reply::chunks("ab", kBound - 2), true, kBound, true},
        {"past the bound", Reply::chunks("abc", 2 * kBound), false, kBound, true},
        {"declared between doublings", Reply::raw(base::Bytes(kBetweenDoublings, 'x')), true,
         kBetweenDoublings, false},
        {"declared at the bound, 32 bytes come", Reply::dripping(base::Bytes(32, 'd'), kBound), false, 64,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.answer("large", c.reply);
        auto recorder = std::make_shared<Recorder>();
        // What the body holds now, and the most it was told it held at once.
        struct Told {
            std::atomic<size_t> now{0}, most{0};
        };
        auto told = std::make_shared<Told>();
        auto request = get(server.url("large"), kBound);
        request.holdBodyBytes = [told](size_t bytes) {
            told->now = bytes;
            told->most = std::max(told->most.load(), bytes);
            return true;
        };
        heapmeter::reset();
        auto connection = URLConnection::start(request, recorder);
        if (c.reply.dripDeclared) {
            ASSERT_TRUE(runUntil([&] { return server.heldCount("large") == 1 && told->now > 0; }));
        } else {
            ASSERT_TRUE(runUntil([&] { return recorder->ended(); }));
            EXPECT_EQ(recorder->events.back(), c.taken ? "finish" : "fail");
        }
        if (heapmeter::counts()) {
            EXPECT_LE(heapmeter::largestBlock(), c.heldAtMost + kMargin);
            if (c.measuresPeak) {
                EXPECT_LE(heapmeter::peakGrowth(), told->most + kMargin);
            }
        }
        // The old buffer beside the new one: never more than it, nor than half the bound.
        EXPECT_LE(told->most, c.heldAtMost + std::min(c.heldAtMost, kBound / 2));
        if (c.taken) {
            EXPECT_EQ(recorder->data.capacity(), told->now) << "what it holds is what it was granted";
        }
        connection->cancel();
        server.releaseAll();
        recorder->data = {};
    }
}

TEST_F(URLConnectionTest, AStalledExchangeTimesOutOnTheLoopClock) {
    testsupport::SilentServer silent;
    auto recorder = std::make_shared<Recorder>();
    // No body: its upload is a sign of life read off the loop clock whenever the network thread gets
    // to it, which on a loaded machine can be after the clock below has moved on.
    auto connection = URLConnection::start(post(silent.baseUrl() + "x", std::nullopt), recorder);

    runFor(14.9);
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_TRUE(connection->isRunning());
    runFor(0.1);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"fail"}));
    EXPECT_EQ(recorder->error->domain, net::kURLErrorDomain);
    EXPECT_EQ(recorder->error->code, net::kURLErrorTimedOut);
}

TEST_F(URLConnectionTest, NoEventFollowsCancelAndTheDelegateIsLetGo) {
    server.answer("held", Reply::raw("late").held());
    server.answer("quick", Reply::raw("answer"));

    auto heldRecorder = std::make_shared<Recorder>();
    std::weak_ptr<Recorder> weakHeld = heldRecorder;
    auto held = URLConnection::start(post(server.url("held"), base::Bytes("a")), heldRecorder);
    // Cancelled from inside its first event, while the rest of the answer is already on its way.
    auto inResponse = std::make_shared<Recorder>();
    inResponse->afterResponse = [](URLConnection& c) { c.cancel(); };
    auto cancelledInResponse = URLConnection::start(post(server.url("quick"), base::Bytes("b")), inResponse);

    ASSERT_TRUE(runUntil([&] { return server.heldCount("held") == 1 && !inResponse->events.empty(); }));
    held->cancel();
    heldRecorder.reset();
    EXPECT_TRUE(weakHeld.expired());
    EXPECT_FALSE(held->isRunning());
    server.releaseAll();

    // An exchange started after both ends only once everything the first two could still do is done.
    auto later = std::make_shared<Recorder>();
    auto connection = URLConnection::start(post(server.url("held"), base::Bytes("c")), later);
    server.release("held");
    ASSERT_TRUE(runUntil([&] { return later->ended(); }));
    runUntilIdle();
    EXPECT_EQ(inResponse->events, (std::vector<std::string>{"response"}));
    EXPECT_EQ(later->data, "late");
}

// Every transport error a person may see reads as a sentence of the platform's language: no code, no
// library text, nothing in Latin letters.
TEST(URLErrorTest, EveryCodeHasAChineseSentenceAsItsReason) {
    const int64_t codes[] = {
        net::kURLErrorUnknown,
        net::kURLErrorBadURL,
        net::kURLErrorTimedOut,
        net::kURLErrorUnsupportedURL,
        net::kURLErrorCannotFindHost,
        net::kURLErrorCannotConnectToHost,
        net::kURLErrorNetworkConnectionLost,
        net::kURLErrorNotConnectedToInternet,
        net::kURLErrorBadServerResponse,
        net::kURLErrorNoPermissionsToReadFile,
        net::kURLErrorDataLengthExceedsMaximum,
        net::kURLErrorSecureConnectionFailed,
        net::kURLErrorServerCertificateUntrusted,
        -9999,
    };
    for (int64_t code : codes) {
        SCOPED_TRACE(code);
        const base::Error error = net::makeURLError(code, "http://127.0.0.1:1/x", "Connection refused");
        ASSERT_TRUE(error.failureReason);
        EXPECT_EQ(*error.failureReason, net::urlErrorReason(code));
        EXPECT_GE(error.failureReason->size(), 3u * 4) << "a sentence of some words";
        EXPECT_TRUE(std::none_of(error.failureReason->begin(), error.failureReason->end(), [](char ch) {
            return std::isalnum(static_cast<unsigned char>(ch));
        })) << *error.failureReason;
        EXPECT_EQ(*error.userInfo.at(base::key(net::kURLErrorDescriptionKey)).text(), "Connection refused");
    }
}

TEST(URLErrorTest, LibcurlFailuresMapToThePlatformCodes) {
    struct Case {
        int curlCode;
        long osErrno;
        int64_t code;
    };
    const std::vector<Case> cases = {
        {7, 111, net::kURLErrorCannotConnectToHost},     // refused
        {7, 113, net::kURLErrorNotConnectedToInternet},  // no route to host
        {7, 101, net::kURLErrorNotConnectedToInternet},  // network unreachable
        {6, 0, net::kURLErrorCannotFindHost},           {28, 0, net::kURLErrorTimedOut},
        {52, 0, net::kURLErrorNetworkConnectionLost},  // closed before any answer
        {18, 0, net::kURLErrorNetworkConnectionLost},  // closed mid-answer
        {56, 104, net::kURLErrorNetworkConnectionLost}, {3, 0, net::kURLErrorBadURL},
        {1, 0, net::kURLErrorUnsupportedURL},           {27, 0, net::kURLErrorUnknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(net::urlErrorCodeForTransfer(c.curlCode, c.osErrno), c.code)
            << c.curlCode << "/" << c.osErrno;
    }
}

}  // namespace

namespace {

// A listening socket on 127.0.0.1 that nobody should reach.
class Listener {
  public:
    Listener() {
        fd_ = testsupport::boundLoopbackSocket(port_);
        listen(fd_, 4);
        // Asked whether it was reached, it does not wait for a connection.
        fcntl(fd_, F_SETFL, O_NONBLOCK);
    }
    ~Listener() { close(fd_); }
    int port() const { return port_; }
    bool wasReached() const {
        const int peer = accept(fd_, nullptr, nullptr);
        if (peer < 0) return false;
        close(peer);
        return true;
    }

  private:
    int fd_ = -1;
    int port_ = 0;
};

TEST_F(URLConnectionTest, OnlyHttpAndHttpsAreSpoken) {
    Listener listener;
    const std::string hostAndPort = "127.0.0.1:" + std::to_string(listener.port());
    for (const std::string& url :
         {"dict://" + hostAndPort + "/d:word", "gopher://" + hostAndPort + "/",
          "ftp://" + hostAndPort + "/file", "telnet://" + hostAndPort, std::string("file:///etc/hostname")}) {
        auto recorder = std::make_shared<Recorder>();
        auto connection = URLConnection::start(get(url), recorder);
        ASSERT_TRUE(runUntil([&] { return recorder->ended(); })) << url;
        EXPECT_EQ(recorder->events, std::vector<std::string>{"fail"}) << url;
        ASSERT_TRUE(recorder->error);
        EXPECT_EQ(recorder->error->code, net::kURLErrorUnsupportedURL) << url;
        EXPECT_FALSE(listener.wasReached()) << url;
    }
}

}  // namespace

namespace {

// Handles are reused: nothing of one exchange may reach the next.
TEST_F(URLConnectionTest, AnExchangeCarriesNothingOfTheOneBefore) {
    server.answer("first", Reply::raw("one"));
    server.answer("second", Reply::raw("two"));
    auto request = post(server.url("first"), base::Bytes("body of the first"));
    request.method = "PUT";
    request.headers.emplace_back("X-First", "yes");
    for (int round = 0; round < 3; ++round) {
        auto putting = std::make_shared<Recorder>();
        auto a = URLConnection::start(request, putting);
        ASSERT_TRUE(runUntil([&] { return putting->ended(); }));
        auto getting = std::make_shared<Recorder>();
        auto b = URLConnection::start(get(server.url("second")), getting);
        ASSERT_TRUE(runUntil([&] { return getting->ended(); }));
        EXPECT_EQ(getting->data, "two");
    }
    const auto seconds = server.recordedRequests("second");
    ASSERT_EQ(seconds.size(), 3u);
    for (const auto& second : seconds) {
        EXPECT_EQ(second.method, "GET");
        EXPECT_TRUE(second.body.empty());
        EXPECT_EQ(second.headers.count("x-first"), 0u);
    }
}

}  // namespace
