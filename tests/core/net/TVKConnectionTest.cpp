#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/net/MXURLConnection.h"
#include "core/net/MXURLConnectionQueue.h"
#include "core/net/TVKConnection.h"
#include "core/net/TVKURL.h"
#include "core/store/DeviceIdentifier.h"
#include "core/util/AppVersion.h"
#include "platform/base/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "platform/net/URLError.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServer.h"

namespace tvk {
namespace {

using testsupport::envelopeBody;
using testsupport::envelopeWith;
using testsupport::Reply;
using tvk::TVKConnection;
using tvk::TVKURL;

struct Outcome {
    int calls = 0;
    std::optional<base::Bytes> result;
    std::optional<base::Error> error;
};

base::Error apiError(int64_t code, const std::string& reason) {
    return base::Error::make("接口错误", code, reason);
}

class TVKConnectionTest : public testsupport::TestEnvironment {
  protected:
    struct Started {
        std::shared_ptr<Outcome> outcome;
        std::weak_ptr<TVKConnection> request;
    };

    // The way every model calls: the owner holds the request, the completion lets it go last.
    Started start(const std::string& urlOrPath, const std::optional<base::Bytes>& data,
                  const std::optional<std::string>& queueLabel = std::nullopt, tvk::MXObject* by = nullptr) {
        const std::string url = urlOrPath.rfind("http", 0) == 0 ? urlOrPath : TVKURL::apiUrl(urlOrPath);
        auto outcome = std::make_shared<Outcome>();
        auto request = std::make_shared<TVKConnection>();
        tvk::mx_addStrongObject(by ? *by : *owner, request);
        std::weak_ptr<TVKConnection> weak = request;
        request->startConnectionWithURL(url, data, queueLabel,
                                        [outcome, weak](const std::optional<base::Bytes>& result,
                                                        const std::optional<base::Error>& error) {
                                            ++outcome->calls;
                                            outcome->result = result;
                                            outcome->error = error;
                                            if (auto r = weak.lock()) tvk::mx_removeStrongObjectFromOwner(*r);
                                        });
        return {outcome, weak};
    }

    testsupport::TestServer server;
    std::shared_ptr<tvk::MXObject> owner = std::make_shared<tvk::MXObject>();
};

TEST_F(TVKConnectionTest, TheBodyOnTheWireIsTheFramedScrambledEnvelope) {
    const base::Bytes message(150, '\x07');
    server.answer("article/getArticleList", envelopeWith(1, "", base::Bytes("answer bytes")));
    server.answer("global/getConfig", envelopeWith(1, ""));
    auto withData = start("article/getArticleList", message);
    auto withoutData = start("global/getConfig", std::nullopt);
    ASSERT_TRUE(runUntil([&] { return withData.outcome->calls && withoutData.outcome->calls; }));

    EXPECT_EQ(withData.outcome->result, base::Bytes("answer bytes"));
    EXPECT_FALSE(withData.outcome->error);
    EXPECT_TRUE(withData.request.expired()) << "it lets itself go after its completion";

    const auto recorded = server.recordedRequests("article/getArticleList");
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].method, "POST");
    EXPECT_TRUE(recorded[0].framedIn64CharacterLines) << recorded[0].body;
    EXPECT_GT(recorded[0].body.size(), 64u) << "several lines";
    EXPECT_EQ(recorded[0].headers.count("expect"), 0u);
    ASSERT_TRUE(recorded[0].envelope);
    const PBBaseParams& envelope = *recorded[0].envelope;
    EXPECT_EQ(envelope.timestamp(), static_cast<int32_t>(testsupport::kTestStartTime));
    EXPECT_EQ(envelope.version(), appVersion().value_or(""));
    EXPECT_EQ(envelope.os(), 1);
    ASSERT_TRUE(tvk::mx_udid());
    EXPECT_EQ(envelope.deviceid(), *tvk::mx_udid());
    ASSERT_TRUE(envelope.has_buildversion());
    EXPECT_EQ(envelope.buildversion(), appBuildVersion());
    EXPECT_EQ(envelope.data_p(), message);

    const auto bare = server.requests("global/getConfig");
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_FALSE(bare[0].has_data_p());
    EXPECT_TRUE(bare[0].has_buildversion());
}

TEST_F(TVKConnectionTest, AnswersBecomeTheCallsBytesOrAnError) {
    const base::Bytes valid = envelopeBody(1, "ok", base::Bytes("d"));
    struct Case {
        std::string name;
        Reply reply;
        std::optional<base::Bytes> result;
        std::optional<base::Error> error;
    };
    const std::vector<Case> cases = {
        {"success without data", envelopeWith(1, ""), std::nullopt, std::nullopt},
        {"success with empty data", envelopeWith(1, "", base::Bytes()), std::nullopt, std::nullopt},
        {"success with data", envelopeWith(5, "", base::Bytes("data")), base::Bytes("data"), std::nullopt},
        {"failure with a message", envelopeWith(0, "手机号已注册"), std::nullopt,
         apiError(0, "手机号已注册")},
        {"failure with a blank message and data", envelopeWith(-3, "  ", base::Bytes("d")), base::Bytes("d"),
         apiError(-3, "网络异常，请稍后再试")},
        {"status 500 with a valid envelope", envelopeWith(2, "", base::Bytes("d")).withStatus(500),
         base::Bytes("d"), std::nullopt},
        {"garbage", Reply::raw("<html>not an envelope</html>"), std::nullopt,
         apiError(0, "网络异常，请稍后再试")},
        {"valid Base64 that is no envelope", Reply::raw("AAAA"), std::nullopt,
         apiError(0, "网络异常，请稍后再试")},
        {"an envelope broken into lines", Reply::raw(valid.substr(0, 4) + "\r\n" + valid.substr(4)),
         std::nullopt, apiError(0, "网络异常，请稍后再试")},
        // Not success without data: the client cannot read it.
        {"an empty body", Reply::raw(""), std::nullopt, apiError(0, "网络异常，请稍后再试")},
        {"a body that is not UTF-8", Reply::raw("\xff\xfe\x80"), std::nullopt,
         apiError(0, "网络异常，请稍后再试")},
    };
    std::vector<Started> started;
    for (size_t i = 0; i < cases.size(); ++i) {
        server.answer("case/" + std::to_string(i), cases[i].reply);
        started.push_back(start("case/" + std::to_string(i), base::Bytes("request")));
    }
    ASSERT_TRUE(runUntil([&] {
        return std::all_of(started.begin(), started.end(),
                           [](const auto& s) { return s.outcome->calls > 0; });
    }));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(started[i].outcome->calls, 1);
        EXPECT_EQ(started[i].outcome->result, cases[i].result);
        EXPECT_EQ(started[i].outcome->error, cases[i].error);
    }
}

TEST_F(TVKConnectionTest, TokenErrorsPostTheNotificationBeforeTheCompletion) {
    for (int code : {-4001, -4002, -4003}) {
        SCOPED_TRACE(code);
        const std::string path = "user/getBaseUser" + std::to_string(code);
        server.answer(path, envelopeWith(code, "登录已过期"));
        std::vector<std::string> order;
        const void* sender = nullptr;
        base::Value userInfo;
        auto observation = base::NotificationCenter::defaultCenter().addObserver(
            "UserTokenErrorNotificationKey", nullptr, [&](const base::Notification& n) {
                order.push_back("notification");
                sender = n.object;
                userInfo = n.userInfo;
            });
        auto started = start(path, base::Bytes("token"), std::string("UserConnectionQueueLabel"));
        auto request = started.request.lock();
        const void* requestAddress = request.get();
        request.reset();
        ASSERT_TRUE(runUntil([&] {
            if (started.outcome->calls && (order.empty() || order.back() != "completion"))
                order.push_back("completion");
            return started.outcome->calls > 0;
        }));
        const base::Error expected = apiError(code, "登录已过期");
        EXPECT_EQ(started.outcome->error, expected);
        if (code == -4003) {
            EXPECT_EQ(order, (std::vector<std::string>{"completion"}));
            continue;
        }
        EXPECT_EQ(order, (std::vector<std::string>{"notification", "completion"}));
        EXPECT_EQ(sender, requestAddress);
        ASSERT_TRUE(userInfo["error"].error());
        EXPECT_EQ(*userInfo["error"].error(), expected);
    }
}

TEST_F(TVKConnectionTest, ARequestFreedByATokenErrorObserverNeverCompletes) {
    server.answer("userInfo/getUserDetailInfo", envelopeWith(-4002, "登录已过期"));
    // A screen's model whose screen goes away when the login ends.
    auto screenModel = std::make_shared<tvk::MXObject>();
    auto started = start("userInfo/getUserDetailInfo", base::Bytes("token"),
                         std::string("UserConnectionQueueLabel"), screenModel.get());
    int posted = 0;
    auto observation = base::NotificationCenter::defaultCenter().addObserver(
        "UserTokenErrorNotificationKey", nullptr, [&](const base::Notification&) {
            ++posted;
            screenModel.reset();
        });
    ASSERT_TRUE(runUntil([&] { return posted > 0; }));
    runUntilIdle();
    EXPECT_TRUE(started.request.expired());
    EXPECT_EQ(started.outcome->calls, 0);
}

// Requests joined to one exchange share its answer, but an expired login is one event: the notice, and
// the logout its observer runs, come once, also when the first request was let go while the others wait.
TEST_F(TVKConnectionTest, AnExpiredLoginIsReportedOnceForRequestsJoinedToOneAnswer) {
    struct Case {
        const char* what;
        std::optional<std::string> queueLabel;
        bool firstLetGo;
    };
    const Case cases[] = {
        {"shared queue", std::nullopt, false},
        {"user queue", std::string(kUserConnectionQueueLabel), false},
        {"shared queue, the first let go", std::nullopt, true},
    };
    int posted = 0;
    auto observation = base::NotificationCenter::defaultCenter().addObserver(
        kUserTokenErrorNotificationKey, nullptr, [&](const base::Notification&) { ++posted; });
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        posted = 0;
        const std::string path = "income/checkIn/" + std::to_string(++round);
        server.answer(path, envelopeWith(-4001, "登录已过期").held());
        auto first = start(path, base::Bytes("token"), c.queueLabel);
        auto second = start(path, base::Bytes("token"), c.queueLabel);
        auto third = start(path, base::Bytes("token"), c.queueLabel);
        ASSERT_TRUE(runUntil([&] { return server.heldCount(path) == 1; }));
        if (c.firstLetGo) tvk::mx_removeStrongObjectFromOwner(*first.request.lock());
        server.releaseAll();
        ASSERT_TRUE(runUntil([&] { return second.outcome->calls && third.outcome->calls; }));
        runUntilIdle();
        EXPECT_EQ(posted, 1);
        EXPECT_EQ(server.requestCount(path), 1u);
        EXPECT_EQ(first.outcome->calls, c.firstLetGo ? 0 : 1);
        for (const auto* joined : {&second, &third}) {
            EXPECT_EQ(joined->outcome->calls, 1);
            EXPECT_EQ(joined->outcome->error, apiError(-4001, "登录已过期"));
        }
    }
}

TEST_F(TVKConnectionTest, DuplicatesAreSentOnceForTheSameQueueURLAndBytesAndAllComplete) {
    server.answer("article/operate", envelopeWith(1, "", base::Bytes("done")).held());
    const std::string user = "UserConnectionQueueLabel";
    auto first = start("article/operate", base::Bytes("x"));
    auto sameAgain = start("article/operate", base::Bytes("x"));
    auto otherQueue = start("article/operate", base::Bytes("x"), user);
    auto otherBytes = start("article/operate", base::Bytes("y"));
    auto noBytes = start("article/operate", std::nullopt);
    auto emptyBytes = start("article/operate", base::Bytes());
    auto noBytesAgain = start("article/operate", std::nullopt);

    ASSERT_TRUE(runUntil([&] { return server.heldCount("article/operate") == 5; }));
    server.releaseAll();
    ASSERT_TRUE(runUntil([&] { return owner->strongObjectManager().strongObjects().empty(); }));
    for (const auto* started :
         {&first, &sameAgain, &otherQueue, &otherBytes, &noBytes, &emptyBytes, &noBytesAgain}) {
        EXPECT_EQ(started->outcome->calls, 1);
        EXPECT_EQ(started->outcome->result, base::Bytes("done"));
    }
    EXPECT_EQ(server.requestCount("article/operate"), 5u);

    int withoutField = 0, withEmptyField = 0;
    for (const auto& envelope : server.requests("article/operate")) {
        if (!envelope.has_data_p()) ++withoutField;
        if (envelope.has_data_p() && envelope.data_p().empty()) ++withEmptyField;
    }
    EXPECT_EQ(withoutField, 1);
    EXPECT_EQ(withEmptyField, 1);
}

std::any parseAsTaggedText(const std::optional<base::Bytes>& result, const std::string& tag) {
    return tag + ":" + result.value_or("");
}

std::any parseAsLength(const std::optional<base::Bytes>& result, const std::string&) {
    return std::to_string(result.value_or("").size());
}

// Joined requests get the first one's parse, so only requests that parse alike are joined: the same
// function with the same text. Each request gets what its own parser makes of the answer.
TEST_F(TVKConnectionTest, OnlyRequestsWithEqualParsersShareAnAnswer) {
    server.answer("article/getRankList", envelopeWith(1, "", base::Bytes("done")).held());
    struct Case {
        const char* what;
        TVKResultParser parser;
        std::string parsed;
    };
    // Parsers named by their type: from bare braces GCC 12 at -O3 takes their text for one destroyed
    // uninitialised.
    const std::vector<Case> cases = {
        {"first", TVKResultParser{&parseAsTaggedText, "rank"}, "rank:done"},
        {"equal parser, joined", TVKResultParser{&parseAsTaggedText, "rank"}, "rank:done"},
        {"same function, other text", TVKResultParser{&parseAsTaggedText, "favourites"}, "favourites:done"},
        {"other function, same text", TVKResultParser{&parseAsLength, "rank"}, "4"},
        {"no parser", TVKResultParser{}, ""},
    };
    std::vector<std::string> parsed(cases.size(), "not completed");
    for (size_t i = 0; i < cases.size(); ++i) {
        auto request = std::make_shared<TVKConnection>();
        tvk::mx_addStrongObject(*owner, request);
        request->startConnectionWithURL(TVKURL::apiUrl("article/getRankList"), base::Bytes("x"), std::nullopt,
                                        cases[i].parser,
                                        [&parsed, i](const std::optional<base::Bytes>&, std::any& value,
                                                     const std::optional<base::Error>&) {
                                            auto* text = std::any_cast<std::string>(&value);
                                            parsed[i] = text ? *text : "";
                                        });
    }
    ASSERT_TRUE(runUntil([&] { return server.heldCount("article/getRankList") == 4; }));
    server.releaseAll();
    ASSERT_TRUE(runUntil([&] { return std::count(parsed.begin(), parsed.end(), "not completed") == 0; }));
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(parsed[i], cases[i].parsed) << cases[i].what;
    EXPECT_EQ(server.requestCount("article/getRankList"), 4u);
}

TEST_F(TVKConnectionTest, FreeingTheOwnerOrTheRequestEndsTheExchangeWithoutCompletion) {
    server.answer("article/getArticle", envelopeWith(1, "", base::Bytes("late")).held());
    auto screenModel = std::make_shared<tvk::MXObject>();
    auto ownedByModel = start("article/getArticle", base::Bytes("1"), std::nullopt, screenModel.get());
    auto ownedDirectly = start("article/getArticle", base::Bytes("2"));
    ASSERT_TRUE(runUntil([&] { return server.heldCount("article/getArticle") == 2; }));

    screenModel.reset();
    EXPECT_TRUE(ownedByModel.request.expired());
    tvk::mx_removeStrongObjectFromOwner(*ownedDirectly.request.lock());
    EXPECT_TRUE(ownedDirectly.request.expired());
    EXPECT_FALSE(tvk::MXURLConnectionQueue::globalQueue()->hasConnection())
        << "their places are free at once";

    server.releaseAll();
    server.answer("article/getArticle", envelopeWith(1, "", base::Bytes("now")));
    auto later = start("article/getArticle", base::Bytes("1"));
    ASSERT_TRUE(runUntil([&] { return later.outcome->calls > 0; }));
    runUntilIdle();
    EXPECT_EQ(later.outcome->result, base::Bytes("now"));
    EXPECT_EQ(ownedByModel.outcome->calls, 0);
    EXPECT_EQ(ownedDirectly.outcome->calls, 0);
}

TEST_F(TVKConnectionTest, ClearingTheUserQueueCancelsItsRequestsOnly) {
    server.answer("user/login", envelopeWith(1, "", base::Bytes("user")).held());
    server.answer("article/getRankList", envelopeWith(1, "", base::Bytes("shared")).held());
    const std::string user = "UserConnectionQueueLabel";
    auto login = start("user/login", base::Bytes("a"), user);
    auto other = start("user/login", base::Bytes("b"), user);
    auto shared = start("article/getRankList", base::Bytes("a"));
    ASSERT_TRUE(runUntil(
        [&] { return server.heldCount("user/login") == 2 && server.heldCount("article/getRankList"); }));

    TVKConnection::clearUserContentionQueue();
    EXPECT_FALSE(TVKConnection::userConnectionQueue()->hasConnection());
    server.releaseAll();
    ASSERT_TRUE(runUntil([&] { return shared.outcome->calls > 0; }));

    server.answer("user/login", envelopeWith(1, "", base::Bytes("again")));
    auto again = start("user/login", base::Bytes("a"), user);
    ASSERT_TRUE(runUntil([&] { return again.outcome->calls > 0; }));
    runUntilIdle();
    EXPECT_EQ(again.outcome->result, base::Bytes("again"));
    EXPECT_EQ(login.outcome->calls, 0);
    EXPECT_EQ(other.outcome->calls, 0);
}

TEST_F(TVKConnectionTest, TransportFailuresPassThroughWithThePlatformsCodes) {
    testsupport::ClosedPort closed;
    server.answer("dropped", Reply::dropped());
    struct Case {
        std::string url;
        base::Error error;
    };
    const std::vector<Case> cases = {
        {closed.baseUrl() + "user/login",
         base::Error::make(net::kURLErrorDomain, net::kURLErrorCannotConnectToHost)},
        {server.url("dropped"), base::Error::make("网络异常", -1005)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto started = start(c.url, base::Bytes("a"));
        ASSERT_TRUE(runUntil([&] { return started.outcome->calls > 0; }));
        EXPECT_FALSE(started.outcome->result);
        ASSERT_TRUE(started.outcome->error);
        EXPECT_EQ(started.outcome->error->domain, c.error.domain);
        EXPECT_EQ(started.outcome->error->code, c.error.code);
    }
}

TEST_F(TVKConnectionTest, AStalledRequestTimesOutAfterFifteenSeconds) {
    testsupport::SilentServer silent;
    auto started = start(silent.baseUrl() + "global/getConfig", std::nullopt);
    runFor(14.5);
    EXPECT_EQ(started.outcome->calls, 0);
    runFor(0.5);
    ASSERT_EQ(started.outcome->calls, 1);
    EXPECT_EQ(started.outcome->error->domain, net::kURLErrorDomain);
    EXPECT_EQ(started.outcome->error->code, net::kURLErrorTimedOut);
}

TEST_F(TVKConnectionTest, WithoutANetworkTheCompletionRunsAtOnceAndNothingIsSent) {
    net::ScopedReachabilityOverride offline(false);
    auto started = start("global/getConfig", std::nullopt);
    ASSERT_EQ(started.outcome->calls, 1);
    EXPECT_FALSE(started.outcome->result);
    EXPECT_EQ(started.outcome->error, base::Error::make("无网络连接", -1999));
    runUntilIdle();
    EXPECT_EQ(server.totalRequestCount(), 0u);
}

TEST_F(TVKConnectionTest, ARequestLetGoByItsOwnerInsideItsOwnStartLivesUntilTheStartReturns) {
    net::ScopedReachabilityOverride offline(false);
    // Held by its owner only, and the completion inside the start lets it go. Allocated on its own so
    // that any use after it is freed shows.
    std::shared_ptr<TVKConnection> request(new TVKConnection());
    std::weak_ptr<TVKConnection> weak = request;
    TVKConnection* raw = request.get();
    tvk::mx_addStrongObject(*owner, std::move(request));
    int calls = 0;
    raw->startConnectionWithURL(
        TVKURL::apiUrl("global/getConfig"), std::nullopt,
        [&](const std::optional<base::Bytes>&, const std::optional<base::Error>& error) {
            ++calls;
            EXPECT_EQ(error->code, -1999);
            tvk::mx_removeStrongObjectFromOwner(*weak.lock());
        });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(owner->strongObjectManager().strongObjects().empty());
}

// Answers are unframed, unscrambled and parsed on the network thread as each exchange ends; the main
// thread then runs the completions, in the order the answers came, not the order of the calls.
// What the parsers of the next test saw, on whichever thread they ran.
struct ParsedCall {
    std::string path;
    bool onMainThread;
    std::optional<base::Bytes> result;
    std::string parsed;
    std::optional<base::Error> error;
};
struct ParseLog {
    std::mutex mutex;
    std::condition_variable parsedOne;
    std::vector<ParsedCall> parses;
};
ParseLog* parseLog = nullptr;

std::any recordParse(const std::optional<base::Bytes>& result, const std::string& path) {
    {
        std::lock_guard lock(parseLog->mutex);
        parseLog->parses.push_back({path, base::isMainThread(), result, "", std::nullopt});
    }
    parseLog->parsedOne.notify_all();
    if (path == "order/throwing") throw std::runtime_error("unreadable");
    return "read " + result.value_or("nothing");
}

TEST_F(TVKConnectionTest, AnswersAreReadOffTheMainThreadAndCompleteOnItInArrivalOrder) {
    ParseLog log;
    parseLog = &log;
    std::mutex& mutex = log.mutex;
    std::condition_variable& readOne = log.parsedOne;
    std::vector<ParsedCall>& reads = log.parses;
    std::vector<ParsedCall> completions;
    auto call = [&](const std::string& path) {
        auto request = std::make_shared<TVKConnection>();
        tvk::mx_addStrongObject(*owner, request);
        request->startConnectionWithURL(
            server.url(path), base::Bytes("request"), std::nullopt, TVKResultParser{&recordParse, path},
            [&, path](const std::optional<base::Bytes>& result, std::any& read,
                      const std::optional<base::Error>& error) {
                std::string shown;
                if (auto* text = std::any_cast<std::string>(&read)) shown = *text;
                if (std::any_cast<std::exception_ptr>(&read)) shown = "thrown";
                completions.push_back({path, base::isMainThread(), result, shown, error});
            });
    };
    const std::vector<std::string> paths = {"order/first", "order/second", "order/throwing"};
    for (const auto& path : paths) {
        server.answer(path, envelopeWith(1, "", base::Bytes("bytes of " + path)).held());
        call(path);
    }
    ASSERT_TRUE(runUntil([&] {
        return std::all_of(paths.begin(), paths.end(),
                           [&](const auto& p) { return server.heldCount(p) == 1; });
    }));

    // Let go in reverse, each answer read before the next is let go; the main loop does not run meanwhile,
    // so every completion waits for it.
    const std::vector<std::string> arrival(paths.rbegin(), paths.rend());
    for (const auto& path : arrival) {
        server.release(path);
        std::unique_lock lock(mutex);
        ASSERT_TRUE(readOne.wait_for(lock, std::chrono::seconds(10), [&] {
            return std::any_of(reads.begin(), reads.end(),
                               [&](const ParsedCall& r) { return r.path == path; });
        })) << path;
    }
    EXPECT_TRUE(completions.empty());
    ASSERT_TRUE(runUntil([&] { return completions.size() == paths.size(); }));
    std::vector<std::string> order;
    for (const auto& c : completions) {
        order.push_back(c.path);
        EXPECT_TRUE(c.onMainThread) << c.path;
    }
    EXPECT_EQ(order, arrival);
    for (const auto& r : reads) EXPECT_FALSE(r.onMainThread) << r.path;
    EXPECT_EQ(completions[2].parsed, "read bytes of order/first");
    EXPECT_EQ(completions[2].result, base::Bytes("bytes of order/first"));
    EXPECT_FALSE(completions[2].error);
    EXPECT_EQ(completions[0].parsed, "thrown") << "what the parser threw is kept for the completion";
    EXPECT_FALSE(completions[0].error);

    // A failure's data is not read.
    server.answer("order/failing", envelopeWith(-3, "", base::Bytes("d")));
    call("order/failing");
    ASSERT_TRUE(runUntil([&] { return completions.size() == paths.size() + 1; }));
    EXPECT_EQ(reads.size(), paths.size());
    EXPECT_EQ(completions.back().parsed, "");
    EXPECT_EQ(completions.back().result, base::Bytes("d"));
    EXPECT_EQ(completions.back().error, apiError(-3, "网络异常，请稍后再试"));
}

}  // namespace
}  // namespace tvk
