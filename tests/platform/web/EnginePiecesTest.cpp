// The pieces of the Chromium engine that need no browser, each on its own: what they make of the
// browser's answers and events, and what they send back.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/net/URLError.h"
#include "platform/web/DevToolsMessage.h"
#include "platform/web/FrameNavigations.h"
#include "platform/web/NavigationError.h"
#include "platform/web/PageHistory.h"
#include "platform/web/PageRestores.h"
#include "platform/web/PageTurns.h"
#include "platform/web/ScriptValue.h"
#include "tests/support/TestEnvironment.h"

namespace {

using Json = nlohmann::json;

class EnginePiecesTest : public testsupport::TestEnvironment {};

TEST_F(EnginePiecesTest, TheHistoryLeavesOutTheEntriesOfFailedLoads) {
    web::PageHistory history;
    EXPECT_FALSE(history.canGoBack());
    EXPECT_FALSE(history.shown());

    // The target's first blank entry is no step back.
    history.update(Json::parse(
        R"({"currentIndex":1,"entries":[{"id":1,"url":"about:blank"},{"id":2,"url":"http://a/"}]})"));
    EXPECT_EQ(history.shown()->url, "http://a/");
    EXPECT_FALSE(history.canGoBack());

    // An error page's entry, committed since the last look, is left out for good.
    history.errorPageCommitted();
    history.update(
        Json::parse(R"({"currentIndex":3,"entries":[{"id":1,"url":"about:blank"},{"id":2,"url":"http://a/"},
        {"id":3,"url":"http://b/"},{"id":4,"url":"http://c/"}]})"));
    EXPECT_EQ(history.shown()->url, "http://c/");
    ASSERT_TRUE(history.previous());
    EXPECT_EQ(history.previous()->id, 2);

    // Shown loaded later, the entry counts again.
    history.update(
        Json::parse(R"({"currentIndex":2,"entries":[{"id":1,"url":"about:blank"},{"id":2,"url":"http://a/"},
        {"id":3,"url":"http://b/"}]})"));
    EXPECT_EQ(history.shown()->id, 3);
    EXPECT_EQ(history.previous()->id, 2);

    // A refused page's entry is left out as well.
    history.leaveOut(2);
    history.update(
        Json::parse(R"({"currentIndex":2,"entries":[{"id":1,"url":"about:blank"},{"id":2,"url":"http://a/"},
        {"id":3,"url":"http://b/","title":"乙"}]})"));
    EXPECT_EQ(history.shown()->title, "乙");
    EXPECT_FALSE(history.canGoBack());

    // An answer of another shape changes nothing.
    for (const char* odd : {R"({"entries":7})", R"([])", R"({"currentIndex":"x"})"})
        history.update(Json::parse(odd));
    EXPECT_EQ(history.shown()->id, 3);
}

TEST_F(EnginePiecesTest, BrowserErrorTextsBecomeTransportErrors) {
    const struct {
        const char* text;
        int64_t code;
    } cases[] = {
        {"net::ERR_CONNECTION_REFUSED", net::kURLErrorCannotConnectToHost},
        {"net::ERR_NAME_NOT_RESOLVED", net::kURLErrorCannotFindHost},
        {"net::ERR_CONNECTION_TIMED_OUT", net::kURLErrorTimedOut},
        {"net::ERR_ACCESS_DENIED", net::kURLErrorNoPermissionsToReadFile},
        {"net::ERR_SOMETHING_NEW", net::kURLErrorUnknown},
        {"", net::kURLErrorUnknown},
    };
    for (const auto& c : cases) {
        const base::Error error = web::navigationError("http://a/", c.text);
        EXPECT_EQ(error.domain, net::kURLErrorDomain) << c.text;
        EXPECT_EQ(error.code, c.code) << c.text;
    }
}

TEST_F(EnginePiecesTest, ScriptResultsAndBase64AreReadStrictly) {
    const struct {
        const char* answer;
        std::optional<int64_t> failure;
    } cases[] = {
        {R"({"result":{"type":"number","value":42}})", std::nullopt},
        {R"({"result":{"type":"undefined"}})", std::nullopt},
        {R"({"result":{"type":"object"}})", web::kWebErrorScriptResultUnsupported},
        {R"({"result":{},"exceptionDetails":{"text":"Uncaught"}})", web::kWebErrorScriptException},
        {R"([1])", web::kWebErrorScriptResultUnsupported},
    };
    for (const auto& c : cases) {
        auto [value, error] = web::scriptResult(Json::parse(c.answer));
        EXPECT_EQ(error ? std::optional<int64_t>(error->code) : std::nullopt, c.failure) << c.answer;
        EXPECT_EQ(value.has_value(), !c.failure) << c.answer;
    }
    EXPECT_EQ(web::scriptResult(Json::parse(cases[0].answer)).first->intValue(), 42);

    const std::string bytes("\0\xff picture", 10);
    EXPECT_EQ(web::decodeBase64(web::encodeBase64(bytes)), bytes);
    for (const char* bad : {"QQ=", "Q Q=", "QQ==\n", "QQ*="}) EXPECT_FALSE(web::decodeBase64(bad)) << bad;
}

// A host that records what the piece asks and sends, and answers the policy as told.
struct FakeHost : web::FrameNavigations::Host {
    std::string mainFrame = "main";
    std::string ownLoad;
    std::vector<web::NavigationAction> asked;
    std::vector<std::function<void(web::NavigationPolicy)>> answers;
    std::vector<std::pair<std::string, Json>> sent;
    int pageUndone = 0;
    int pageMovesStopped = 0;
    std::vector<std::string> pageAllowedAt;

    bool isMainFrame(const std::string& frameId) const override { return frameId == mainFrame; }
    bool isOwnLoad(const std::string& url) const override { return url == ownLoad; }
    void ask(const web::NavigationAction& action,
             std::function<void(web::NavigationPolicy)> decide) override {
        asked.push_back(action);
        answers.push_back(std::move(decide));
    }
    void sendTo(const std::string& session, const std::string& method, const Json& params) override {
        sent.push_back({session + " " + method, params});
    }
    void pageMoveRefused() override { ++pageMovesStopped; }
    void undoPage() override { ++pageUndone; }
    void pageAllowed(const std::string& url) override { pageAllowedAt.push_back(url); }
};

Json requested(const std::string& frameId, const std::string& url,
               const std::string& reason = "scriptInitiated") {
    return {{"frameId", frameId}, {"url", url}, {"reason", reason}, {"disposition", "currentTab"}};
}

TEST_F(EnginePiecesTest, NavigationsWithoutARequestAreAskedAndARefusedOneIsUndone) {
    FakeHost host;
    web::FrameNavigations frames(host);

    // A request of the page is decided where it is paused; its kind is what the frame said.
    frames.requested("s", requested("main", "http://a/next#x", "anchorClick"));
    EXPECT_TRUE(host.asked.empty());
    EXPECT_EQ(frames.requestType("main", "http://a/next"), web::NavigationType::LinkActivated);
    EXPECT_EQ(frames.requestType("main", "http://a/next"), web::NavigationType::Other);

    // Refused before it shows: undone when it shows.
    frames.requested("s", requested("main", "about:blank"));
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_TRUE(host.asked[0].mainFrame);
    host.answers[0](web::NavigationPolicy::Cancel);
    EXPECT_EQ(host.pageMovesStopped, 1);
    EXPECT_EQ(host.pageUndone, 0);
    EXPECT_FALSE(frames.committed("s", "main", "about:blank"));
    EXPECT_EQ(host.pageUndone, 1);

    // Shown first, then allowed: the page shows it.
    EXPECT_FALSE(frames.committed("s", "main", "blob:http://a/1"));
    ASSERT_EQ(host.asked.size(), 2u);
    host.answers[1](web::NavigationPolicy::Allow);
    EXPECT_EQ(host.pageAllowedAt, std::vector<std::string>{"blob:http://a/1"});

    // The engine's own load and the browser's error page need no answer.
    host.ownLoad = "data:text/html,x";
    EXPECT_TRUE(frames.committed("s", "main", "data:text/html,x"));
    EXPECT_TRUE(frames.committed("s", "main", "chrome-error://chromewebdata/"));
    EXPECT_EQ(host.asked.size(), 2u);

    // A refused frame goes blank once it has stopped loading; a frame's empty document is its own.
    frames.requested("f", requested("child", "about:blank"));
    EXPECT_EQ(host.asked.size(), 2u);
    frames.frameStartedLoading("child");
    frames.requested("f", requested("child", "data:text/html,frame"));
    ASSERT_EQ(host.asked.size(), 3u);
    EXPECT_FALSE(host.asked[2].mainFrame);
    host.answers[2](web::NavigationPolicy::Cancel);
    EXPECT_FALSE(frames.committed("f", "child", "data:text/html,frame"));
    EXPECT_TRUE(host.sent.empty());
    frames.frameStoppedLoading("child");
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].first, "f Page.navigate");
    EXPECT_EQ(host.sent[0].second, (Json{{"url", "about:blank"}, {"frameId", "child"}}));

    // A late answer for a frame that is gone changes nothing.
    frames.requested("f", requested("child", "blob:http://a/2"));
    frames.frameDetached("child");
    host.answers.back()(web::NavigationPolicy::Cancel);
    EXPECT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.pageUndone, 1);
    EXPECT_EQ(host.pageMovesStopped, 1) << "only the page's moves are stopped";
}

// The page takes one turn at a time: a tap asked while a picture is being taken waits for it.
TEST_F(EnginePiecesTest, TapsAndPicturesTakeTurns) {
    std::vector<std::string> sent;
    std::deque<web::PageTurns::Reply> replies;
    web::PageTurns turns(
        [&](const std::string& method, const Json&, web::PageTurns::Reply reply) {
            sent.push_back(method);
            if (reply) replies.push_back(std::move(reply));
        },
        [] { return false; }, {});
    auto answerNext = [&](const Json& result = Json::object()) {
        ASSERT_FALSE(replies.empty());
        auto reply = std::move(replies.front());
        replies.pop_front();
        reply(result, std::nullopt);
    };

    EXPECT_TRUE(turns.setViewport({320, 480}, 2, true));
    EXPECT_FALSE(turns.setViewport({320, 480}, 2, true));
    EXPECT_EQ(sent, std::vector<std::string>{"Emulation.setDeviceMetricsOverride"});
    turns.tap({10, 10});
    EXPECT_EQ(sent.size(), 1u) << "the tap waits for the metrics";
    answerNext();  // metrics set: the page is measured, and the tap goes first
    EXPECT_EQ(sent.back(), "Runtime.evaluate");
    sent.clear();
    answerNext();  // measured: a picture is asked, and waits for the tap
    answerNext();  // the page is shown: the tap is delivered
    EXPECT_EQ(sent, (std::vector<std::string>{"Input.dispatchMouseEvent", "Input.dispatchMouseEvent"}));
    answerNext();  // delivered: the page is measured again, then pictured
    answerNext(Json{{"result", {{"value", Json::array({320, 960, 1})}}}});
    EXPECT_EQ(sent.back(), "Page.captureScreenshot");

    // A document that goes takes its turns with it: the picture it never answered may have left the
    // page at the picture's scale, so the metrics are set again first. A tap no page answers is
    // dropped in time.
    turns.documentChanged();
    replies.clear();
    sent.clear();
    turns.tap({5, 5});
    ASSERT_EQ(sent, std::vector<std::string>{"Emulation.setDeviceMetricsOverride"});
    answerNext();
    ASSERT_EQ(sent.back(), "Runtime.evaluate");
    testing::internal::CaptureStderr();
    runFor(web::PageTurns::kTapTimeout);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("tap was dropped"), std::string::npos);
    replies.clear();
    const size_t before = sent.size();
    turns.tap({6, 6});
    EXPECT_EQ(sent.size(), before + 1) << "the next tap is not held up";
}

// A page that moves to a refused address each time it is put back is put back a few times, the later
// ones quietly and sandboxed, then left to fail; the member's touch counts it afresh.
TEST_F(EnginePiecesTest, APageThatKeepsMovingIsPutBackAFewTimesUntilTouched) {
    web::PageRestores restores;
    // How each of five moves in a row is put back: quietly, sandboxed; "fails" once it is not.
    auto fiveMoves = [&](bool movedWhileLoading) {
        std::vector<std::string> how;
        for (int i = 0; i < 5; ++i) {
            const auto next = restores.next(movedWhileLoading);
            how.push_back(!next ? "fails"
                                : std::string(next->quiet ? "quiet" : "loud") +
                                      (next->sandboxed ? ", sandboxed" : ""));
        }
        return how;
    };
    const std::vector<std::string> expected = {"loud", "quiet, sandboxed", "quiet, sandboxed", "fails",
                                               "fails"};
    ASSERT_EQ(fiveMoves(false), expected);

    restores.startAfresh();
    EXPECT_EQ(fiveMoves(false), expected) << "a touch counts from the start again";

    restores.startAfresh();
    EXPECT_EQ(fiveMoves(true)[0], "quiet") << "moved as it loaded, it comes back without its scripts at once";
}

}  // namespace
