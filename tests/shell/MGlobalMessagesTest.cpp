/*
 * Tests MGlobal::getSystemMessageWithPage against a test server. Each request sends its page
 * number, and each successful answer replaces the static systemMessagesCache. A failed or
 * unparseable answer reaches the completion once and leaves the cache unchanged. The model is held
 * in a shared_ptr so a test can free it mid-request, and load() runs the loop until the completion
 * has fired.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/net/NetDataParser.h"
#include "core/store/TVKCache.h"
#include "shell/MGlobal.h"
#include "tests/support/Outcome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServer.h"

namespace {

using testsupport::envelopeWith;
using tvk::MGlobal;
using Titles = std::vector<std::string>;
using MessagesOutcome = testsupport::Outcome<std::optional<MGlobal::Messages>>;

constexpr const char* kMessagesPath = "global/getSystemMessages";

// Indexes count from 1, so the second message's URL ends in "/2", which the first test checks.
base::Bytes messageListBytes(const Titles& titles) {
    PBMessageList list;
    int idx = 0;
    for (const auto& title : titles) {
        PBMessage* message = list.add_messagearray();
        message->set_idx(++idx);
        message->set_title(title);
        message->set_pushtimestamp(1773540000 + idx);
        message->set_url("http://notice.example/" + std::to_string(idx));
    }
    return list.SerializePartialAsString();
}

Titles titlesOf(const MGlobal::Messages& messages) {
    Titles titles;
    for (const auto& message : messages) titles.push_back(message->title());
    return titles;
}

class MGlobalMessagesTest : public testsupport::TestEnvironment {
  protected:
    testsupport::TestServer server;
    std::shared_ptr<MGlobal> model = std::make_shared<MGlobal>();

    // Returns the whole outcome, so a test can check how many times the completion ran as well as
    // its result and error.
    MessagesOutcome load(int32_t page) {
        MessagesOutcome outcome;
        model->getSystemMessageWithPage(page, outcome.catcher());
        EXPECT_TRUE(runUntil([&] { return outcome.calls > 0; }));
        return outcome;
    }
};

TEST_F(MGlobalMessagesTest, EveryPageAsksForItsNumberAndReplacesTheStoredAnswer) {
    EXPECT_TRUE(MGlobal::systemMessagesCache().empty());

    server.answer(kMessagesPath, envelopeWith(1, "", messageListBytes({"系统维护通知", "提现到账说明"})));
    auto first = load(0);
    ASSERT_TRUE(first.result);
    EXPECT_EQ(titlesOf(*first.result), Titles({"系统维护通知", "提现到账说明"}));
    EXPECT_EQ(first.error, std::nullopt);
    EXPECT_EQ(titlesOf(MGlobal::systemMessagesCache()), Titles({"系统维护通知", "提现到账说明"}));
    EXPECT_EQ(MGlobal::systemMessagesCache()[1]->url(), "http://notice.example/2");

    server.answer(kMessagesPath, envelopeWith(1, "", messageListBytes({"第二页"})));
    // Any page number's answer replaces the cache instead of adding to it: after page 3 only its
    // one title is left.
    auto second = load(3);
    ASSERT_TRUE(second.result);
    EXPECT_EQ(titlesOf(MGlobal::systemMessagesCache()), Titles({"第二页"}));

    auto sent = server.requestMessages<PBGetMessageListParams>(kMessagesPath);
    ASSERT_EQ(sent.size(), 2u);
    // The page field is present even for page 0, so it is set explicitly and not left at its
    // default.
    EXPECT_TRUE(sent[0].has_page());
    EXPECT_EQ(sent[0].page(), 0);
    EXPECT_EQ(sent[1].page(), 3);
}

TEST_F(MGlobalMessagesTest, AnUnreadableAnswerIsTheParseErrorAndKeepsTheStoredAnswer) {
    server.answer(kMessagesPath, envelopeWith(1, "", messageListBytes({"旧公告"})));
    load(0);
    server.answer(kMessagesPath, envelopeWith(1, "",
                                              base::Bytes("\x0a\x05"
                                                          "ab",
                                                          4)));
    auto outcome = load(0);
    // The completion runs exactly once, with no result and with the parser's own error value.
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.result, std::nullopt);
    EXPECT_EQ(outcome.error, tvk::NetDataParser::parseDataError());
    EXPECT_EQ(titlesOf(MGlobal::systemMessagesCache()), Titles({"旧公告"}));
}

TEST_F(MGlobalMessagesTest, ACallWithoutACompletionStillStoresTheAnswer) {
    server.answer(kMessagesPath, envelopeWith(1, "", messageListBytes({"公告"})));
    model->getSystemMessageWithPage(0, nullptr);
    // With no completion there is nothing to wait on, so the test waits until the model holds no
    // in-flight request objects any more.
    ASSERT_TRUE(runUntil([&] { return model->strongObjectManager().strongObjects().empty(); }));
    EXPECT_EQ(titlesOf(MGlobal::systemMessagesCache()), Titles({"公告"}));
}

TEST_F(MGlobalMessagesTest, AServerErrorReachesTheCallerAndKeepsTheStoredAnswer) {
    server.answer(kMessagesPath, envelopeWith(1, "", messageListBytes({"旧公告"})));
    load(0);
    server.answer(kMessagesPath, envelopeWith(-5, "", messageListBytes({"新公告"})));
    auto outcome = load(0);
    EXPECT_EQ(outcome.result, std::nullopt);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain, "接口错误");
    EXPECT_EQ(outcome.error->code, -5);
    // The server message is empty here, and the reason falls back to a generic network text.
    EXPECT_EQ(outcome.error->failureReason, "网络异常，请稍后再试");
    EXPECT_EQ(titlesOf(MGlobal::systemMessagesCache()), Titles({"旧公告"}));
}

TEST_F(MGlobalMessagesTest, FreeingTheModelCancelsItsRequest) {
    server.answer(kMessagesPath, envelopeWith(1, "", messageListBytes({"公告"})).held());
    MessagesOutcome outcome;
    model->getSystemMessageWithPage(0, outcome.catcher());
    ASSERT_TRUE(runUntil([&] { return server.heldCount(kMessagesPath) == 1; }));
    model.reset();
    server.release(kMessagesPath);

    // A later request of its own: once it is back, the first answer would have been handled too.
    model = std::make_shared<MGlobal>();
    server.answer(kMessagesPath, envelopeWith(-1, "再试"));
    auto later = load(1);
    EXPECT_EQ(later.calls, 1);
    // The freed model's completion never ran, and the cache is still empty: the held answer was
    // not stored and the later one failed.
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_TRUE(MGlobal::systemMessagesCache().empty());
}

}  // namespace
