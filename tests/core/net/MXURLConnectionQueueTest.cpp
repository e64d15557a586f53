/*
 * Tests the connection queue against a local test server. The tests cover where new connections
 * land among the waiting ones, the cap on running connections, and the merging of connections with
 * an equal key. When keys are equal, only the first is sent and the followers end with its answer.
 * Further tests cover cancelling, removing everything, the offline path, how transport errors are
 * mapped, and URL formatting. The fixture's connection() posts to one server path and logs how
 * each connection ended under that path in ended. Held replies keep exchanges running so the queue
 * can be inspected mid-flight.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/net/MXURLConnection.h"
#include "core/net/MXURLConnectionQueue.h"
#include "platform/net/Reachability.h"
#include "platform/net/URLConnection.h"
#include "platform/net/URLError.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServer.h"

namespace {

using testsupport::Reply;
using tvk::MXURLConnection;
using tvk::MXURLConnectionQueue;

std::vector<std::string> keysOf(const std::vector<std::shared_ptr<MXURLConnection>>& list) {
    std::vector<std::string> keys;
    for (const auto& c : list) keys.push_back(c->key());
    return keys;
}

class MXURLConnectionQueueTest : public testsupport::TestEnvironment {
protected:
    // A connection to a path of the server that writes its end down under the path.
    std::shared_ptr<MXURLConnection> connection(const std::string& path) {
        net::URLRequest request;
        request.url = server.url(path);
        request.method = "POST";
        request.body = base::Bytes("body");
        request.timeoutInterval = 15;
        auto c = MXURLConnection::initWithRequest(request);
        c->setResponseBlock([this, path](MXURLConnection&, const std::optional<base::Bytes>& data,
                                         const std::optional<base::Error>& error) {
            ended[path].push_back(error ? "error " + std::to_string(error->code) : data.value_or("(none)"));
        });
        return c;
    }
    // The key a connection is expected to report is the server URL of its path.
    std::string key(const std::string& path) { return server.url(path); }

    testsupport::TestServer server;
    std::map<std::string, std::vector<std::string>> ended;
};

TEST_F(MXURLConnectionQueueTest, AddConnectionPlacesANewConnectionByPosition) {
    struct Case {
        int waiting;
        int position;
        std::vector<std::string> order;
    };
    // Each case lists the waiting order expected after "new" is placed. A position past the end
    // appends, and an empty queue takes the connection whatever the position.
    const std::vector<Case> cases = {
        {3, 0, {"new", "a", "b", "c"}},
        {3, 1, {"a", "new", "b", "c"}},
        {3, 2, {"a", "b", "c", "new"}},
        {3, 7, {"a", "b", "c", "new"}},
        {3, -1, {"new", "a", "b", "c"}},
        {1, 0, {"a", "new"}},
        {1, -4, {"a", "new"}},
        {0, 0, {"new"}},
        {0, 3, {"new"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.waiting) + " waiting, position " + std::to_string(c.position));
        MXURLConnectionQueue queue;
        // Each earlier connection is placed at its own index, which builds a, b, c in order.
        for (int i = 0; i < c.waiting; ++i) queue.addConnection(connection(std::string(1, char('a' + i))), i);
        queue.addConnection(connection("new"), c.position);
        std::vector<std::string> expected;
        for (const auto& path : c.order) expected.push_back(key(path));
        EXPECT_EQ(keysOf(queue.waitingConnections()), expected);
    }
}

TEST_F(MXURLConnectionQueueTest, AtMostEightRunAndTheWaitingStartInOrderAsPlacesFree) {
    std::vector<std::shared_ptr<MXURLConnection>> connections;
    for (int i = 1; i <= 11; ++i) {
        const std::string path = "q/" + std::to_string(i);
        server.answer(path, Reply::raw("answer " + std::to_string(i)).held());
        connections.push_back(connection(path));
        connections.back()->startInGlobalQueue();
    }
    auto queue = MXURLConnectionQueue::globalQueue();
    // Counts requests the server is holding, which is the number of connections actually sent and
    // still running.
    auto heldTotal = [&] {
        size_t n = 0;
        for (int i = 1; i <= 11; ++i) n += server.heldCount("q/" + std::to_string(i));
        return n;
    };
    // The global queue runs 8 at once, so of the 11 started, 9 to 11 wait in start order.
    ASSERT_TRUE(runUntil([&] { return heldTotal() == 8; }));
    EXPECT_EQ(queue->currentConnections().size(), 8u);
    EXPECT_EQ(keysOf(queue->waitingConnections()),
              (std::vector<std::string>{key("q/9"), key("q/10"), key("q/11")}));

    // A waiting connection that is cancelled never starts.
    connections[10]->cancel();
    EXPECT_EQ(keysOf(queue->waitingConnections()), (std::vector<std::string>{key("q/9"), key("q/10")}));

    // An end frees a place for the first waiting connection.
    server.release("q/2");
    ASSERT_TRUE(runUntil([&] { return server.heldCount("q/9") == 1; }));
    // Releasing q/2 ends it, which frees a place for q/9, the head of the waiting list.
    EXPECT_EQ(ended["q/2"], (std::vector<std::string>{"answer 2"}));
    EXPECT_EQ(server.requestCount("q/10"), 0u);

    // Cancelling a running connection frees its place at once.
    connections[0]->cancel();
    // The freed place is filled at once inside cancel, so the running count stays 8 and q/10 is
    // appended.
    EXPECT_EQ(queue->currentConnections().size(), 8u);
    EXPECT_TRUE(queue->waitingConnections().empty());
    EXPECT_EQ(queue->currentConnections().back()->key(), key("q/10"));

    ASSERT_TRUE(runUntil([&] { return server.heldCount("q/10") == 1; }));
    server.releaseAll();
    ASSERT_TRUE(runUntil([&] { return !queue->hasConnection(); }));
    for (int i = 2; i <= 10; ++i) {
        EXPECT_EQ(ended["q/" + std::to_string(i)], (std::vector<std::string>{"answer " + std::to_string(i)}))
            << i;
    }
    // A cancelled connection never calls its block, whether it was running (q/1) or waiting
    // (q/11).
    EXPECT_TRUE(ended["q/1"].empty());
    EXPECT_TRUE(ended["q/11"].empty());
    EXPECT_EQ(server.requestCount("q/11"), 0u);
}

TEST_F(MXURLConnectionQueueTest, AnEqualKeyIsNotSentButEndsWithTheAnswerOfTheFirstAndIsAcceptedAfterItsEnd) {
    struct Case {
        std::string name;
        Reply reply;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"answered", Reply::raw("first"), "first"},
        {"failed", Reply::dropped(), "error " + std::to_string(net::kURLErrorNetworkConnectionLost)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "same/" + c.name;
        server.answer(path, c.reply.held());
        auto queue = std::make_shared<MXURLConnectionQueue>();
        // One place, taken by the held blocker, keeps both connections to path waiting.
        queue->setMaxCount(1);
        auto blocker = connection("blocker/" + c.name);
        server.answer("blocker/" + c.name, Reply::raw("b").held());
        blocker->startInQueue(queue);
        auto first = connection(path);
        auto waitingDuplicate = connection(path);
        first->startInQueue(queue);
        waitingDuplicate->startInQueue(queue);
        // The duplicate does not get a waiting entry of its own. It follows the first.
        EXPECT_EQ(keysOf(queue->waitingConnections()), (std::vector<std::string>{key(path)}));
        EXPECT_TRUE(queue->hasFollowers(*first));

        server.release("blocker/" + c.name);
        ASSERT_TRUE(runUntil([&] { return server.heldCount(path) == 1; }));
        auto runningDuplicate = connection(path);
        runningDuplicate->startInQueue(queue);
        EXPECT_EQ(queue->currentConnections().size(), 1u);
        // A duplicate started while the first is running takes no place and starts nothing.
        EXPECT_FALSE(runningDuplicate->didStart());

        server.release(path);
        ASSERT_TRUE(runUntil([&] { return !queue->hasConnection(); }));
        // The first and both followers end with the same answer, or the same error, from one
        // request.
        EXPECT_EQ(ended[path], (std::vector<std::string>(3, c.answer)));
        EXPECT_EQ(server.requestCount(path), 1u);

        // Once the first has ended, its key is free, so a new connection with it is sent normally.
        server.answer(path, Reply::raw("again"));
        connection(path)->startInQueue(queue);
        ASSERT_TRUE(runUntil([&] { return ended[path].size() == 4; }));
        EXPECT_EQ(ended[path].back(), "again");
        EXPECT_EQ(server.requestCount(path), 2u);
    }
}

TEST_F(MXURLConnectionQueueTest, CancellingTheFirstOfEqualConnectionsKeepsTheExchangeForTheOthers) {
    server.answer("same", Reply::raw("answer").held());
    auto queue = std::make_shared<MXURLConnectionQueue>();
    auto first = connection("same");
    auto kept = connection("same");
    auto leaving = connection("same");
    first->startInQueue(queue);
    kept->startInQueue(queue);
    leaving->startInQueue(queue);
    ASSERT_TRUE(runUntil([&] { return server.heldCount("same") == 1; }));

    // Cancelling the leader does not stop the exchange while an equal connection still waits for
    // it.
    first->cancel();
    leaving->cancel();
    EXPECT_EQ(queue->currentConnections().size(), 1u) << "the exchange goes on for the one still waiting";
    server.releaseAll();
    ASSERT_TRUE(runUntil([&] { return !queue->hasConnection(); }));
    // Drains pending events, so a late call to a cancelled block would show up.
    runUntilIdle();
    EXPECT_EQ(ended["same"], (std::vector<std::string>{"answer"}));
    EXPECT_EQ(server.requestCount("same"), 1u);

    // When the last follower of a cancelled connection goes too, its exchange stops and its place frees.
    server.answer("gone", Reply::raw("late").held());
    auto abandoned = connection("gone");
    auto follower = connection("gone");
    abandoned->startInQueue(queue);
    follower->startInQueue(queue);
    ASSERT_TRUE(runUntil([&] { return server.heldCount("gone") == 1; }));
    abandoned->cancel();
    EXPECT_TRUE(queue->hasConnection());
    // The last follower leaving stops the exchange and frees its place.
    follower->cancel();
    EXPECT_FALSE(queue->hasConnection());
    server.releaseAll();
    runUntilIdle();
    EXPECT_TRUE(ended["gone"].empty());
}

TEST_F(MXURLConnectionQueueTest, RemoveAllConnectionStopsEverythingWithoutABlock) {
    auto queue = std::make_shared<MXURLConnectionQueue>();
    queue->setMaxCount(3);
    for (int i = 1; i <= 5; ++i) {
        server.answer("r/" + std::to_string(i), Reply::raw("late").held());
        connection("r/" + std::to_string(i))->startInQueue(queue);
    }
    // Equal connections following a removed one end with it, without a block.
    connection("r/1")->startInQueue(queue);
    connection("r/5")->startInQueue(queue);
    EXPECT_EQ(queue->currentConnections().size(), 3u);
    EXPECT_EQ(queue->waitingConnectionsCount(), 2u);
    ASSERT_TRUE(runUntil([&] { return server.totalRequestCount() == 3; }));

    // Every connection ends, followers included, without its block being called.
    queue->removeAllConnection();
    EXPECT_FALSE(queue->hasConnection());
    server.releaseAll();

    server.answer("r/1", Reply::raw("accepted"));
    // The removed r/1 leaves no trace, so a new r/1 is sent and answered.
    connection("r/1")->startInQueue(queue);
    ASSERT_TRUE(runUntil([&] { return !ended["r/1"].empty(); }));
    runUntilIdle();
    EXPECT_EQ(ended, (std::map<std::string, std::vector<std::string>>{{"r/1", {"accepted"}}}));
}

TEST_F(MXURLConnectionQueueTest, WithoutANetworkTheBlockRunsOnceInsideTheStartAndNothingIsSent) {
    // The override holds for this test only, so the queue sees no network.
    net::ScopedReachabilityOverride offline(false);
    std::vector<base::Error> errors;
    auto c = connection("offline");
    c->setResponseBlock([&](MXURLConnection&, const std::optional<base::Bytes>& data,
                            const std::optional<base::Error>& error) {
        EXPECT_FALSE(data);
        errors.push_back(*error);
    });
    c->startInGlobalQueue();

    // The block has already run inside startInGlobalQueue, before any event loop turn.
    ASSERT_EQ(errors.size(), 1u);
    // Code -1999 with the offline message as domain.
    EXPECT_EQ(errors[0], base::Error::make("无网络连接", -1999));
    EXPECT_EQ(c->connection(), nullptr);
    EXPECT_FALSE(MXURLConnectionQueue::globalQueue()->hasConnection());
    runUntilIdle();
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(server.totalRequestCount(), 0u);
}

TEST_F(MXURLConnectionQueueTest, TransportFailuresMapTwoCodesToTheSystemsDomainsAndKeepTheirUserInfo) {
    // The platform side of an exchange, only to hand its events over; nobody listens to it.
    server.answer("events", Reply::raw("").held());
    // Only a source of events to pass into the delegate calls below.
    auto platform = net::URLConnection::start(connection("events")->request(), nullptr);
    struct Case {
        int64_t code;
        std::string domain;
    };
    const std::vector<Case> cases = {
        {net::kURLErrorNotConnectedToInternet, "无网络连接"},
        {net::kURLErrorNetworkConnectionLost, "网络异常"},
        {net::kURLErrorTimedOut, net::kURLErrorDomain},
        {net::kURLErrorCannotConnectToHost, net::kURLErrorDomain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const base::Error failure = net::makeURLError(c.code, "http://h/p", "what the platform says");
        std::optional<base::Error> reported;
        auto exchange = MXURLConnection::initWithRequest(platform->request());
        exchange->setResponseBlock([&](MXURLConnection&, const std::optional<base::Bytes>&,
                                       const std::optional<base::Error>& error) { reported = error; });
        // Calls the delegate method directly to feed each failure in.
        static_cast<net::URLConnectionDelegate&>(*exchange).connectionDidFailWithError(*platform, failure);
        ASSERT_TRUE(reported);
        // Not-connected and connection-lost get their own domains. Every other code keeps the
        // platform's domain, and each keeps its code and userInfo.
        EXPECT_EQ(reported->domain, c.domain);
        EXPECT_EQ(reported->code, c.code);
        EXPECT_EQ(reported->userInfo, failure.userInfo);
    }
    platform->cancel();
}

TEST(MXURLConnectionFormatTest, FormatURLJoinsThePairsAndEscapesWhatAURLCannotCarry) {
    EXPECT_EQ(MXURLConnection::formatURL("http://h/p", {}), "http://h/p");
    // Pairs are joined in key order, so "a" comes before "b", and a space becomes %20.
    EXPECT_EQ(MXURLConnection::formatURL("http://h/p", {{"b", "x y"}, {"a", "1"}}), "http://h/p?a=1&b=x%20y");
    EXPECT_EQ(MXURLConnection::formatURL("http://h/p", {{"q", "红包"}, {"keep", "!$'()*+,;@~#[]"}}),
              "http://h/p?keep=!$'()*+,;@~#[]&q=%E7%BA%A2%E5%8C%85");
    EXPECT_EQ(MXURLConnection::formatURL("http://h/p", {{"t", "a\"b<c>"}}), "http://h/p?t=a%22b%3Cc%3E");
}

}  // namespace
