/*
 * Checks the system messages screen against a scripted server through the home screen fixture. It
 * covers the first page request, stored rows shown at once on a later visit and kept when the
 * server answers with a failure, and an empty list when nothing is stored and the request is
 * dropped. It also checks which message addresses a tapped row loads in the pushed web page. Each
 * test goes through openAndLoad to show the screen and wait for its first load to settle.
 */
#include <gtest/gtest.h>

#include "core/util/DateTexts.h"
#include "platform/base/Date.h"
#include "shell/MessageVC.h"
#include "tests/shell/HomeScreenFixture.h"
#include "widgets/ScrollRefreshControl.h"
#include "widgets/WebVC.h"

namespace tvk {
namespace {

using namespace hometest;

class MessageVCTest : public HomeScreenFixture {
  protected:
    // Builds the answer for the messages path: every message is copied into one list, serialized
    // and wrapped in an envelope with code 1 and empty text, the code these tests use for data the
    // screen shows.
    testsupport::Reply messagesReply(std::vector<PBMessage> messages) {
        PBMessageList list;
        for (auto& m : messages) *list.add_messagearray() = m;
        return testsupport::envelopeWith(1, "", list.SerializePartialAsString());
    }
    // Opens the screen and waits until its first request has answered and the strip has stopped.
    std::shared_ptr<MessageVC> openAndLoad(size_t requestsBefore) {
        auto screen = show(std::make_shared<MessageVC>());
        runFor(0.5);  // the strip starts the request a moment after the screen loads
        // requestsBefore is the count already seen, so the wait ends only on a request sent by
        // this screen; each test here passes 0.
        EXPECT_TRUE(runUntil([&] { return server.requestCount(kMessagesPath) > requestsBefore; }));
        auto* control = ScrollRefreshControl::find(*screen->tableView(), ScrollRefreshControl::Position::Top);
        EXPECT_TRUE(control);
        // control is checked again inside the predicate because the EXPECT_TRUE above does not end
        // the test when the strip is missing.
        EXPECT_TRUE(runUntil([&] {
            runFor(0.05);
            return control && control->state() == RefreshState::Stopped;
        }));
        runFor(1);
        return screen;
    }
    // Row titles in the order of elements(), the list the table shows.
    std::vector<std::string> titles(const MessageVC& screen) {
        std::vector<std::string> t;
        for (auto& m : screen.elements()) t.push_back(m->title());
        return t;
    }
};

TEST_F(MessageVCTest, ShowsTheStoredMessagesThenTheFirstPageAndKeepsThemWhenARequestFails) {
    // Whole seconds since 1970: message 1 is sent now and message 2 three days (3 × 86400 s)
    // earlier.
    const int32_t now = static_cast<int32_t>(base::Date::now().timeIntervalSince1970);
    server.answer(kMessagesPath, messagesReply({message(1, now), message(2, now - 3 * 86400)}));
    auto screen = openAndLoad(0);
    EXPECT_EQ(screen->title(), "系统消息");
    auto asked = server.requestMessages<PBGetMessageListParams>(kMessagesPath);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].page(), 0);
    ASSERT_EQ(titles(*screen), (std::vector<std::string>{message(1).title(), message(2).title()}));

    auto& table = *screen->tableView();
    table.layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<MessageCell>(table.cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    // A message sent today shows the today prefix followed by its short time.
    EXPECT_EQ(cell->timeLabel()->text(), "今天 " + shortTimeString(base::Date::fromTimeIntervalSince1970(now)));
    // Row 1, the message three days old, is expected at height 44.
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 1}).size.height, 44);
    screenshot("home-system-messages");

    // Another visit: the stored rows at once, and they stay when the server fails.
    window().setRootViewController(nullptr);
    // A held failure: the request waits at the server until releaseAll, which leaves time to check
    // that the stored rows show before any answer.
    server.answer(kMessagesPath, testsupport::envelopeWith(-1, "忙").held());
    auto again = show(std::make_shared<MessageVC>());
    EXPECT_EQ(titles(*again).size(), 2u) << "the stored messages before any answer";
    runFor(0.5);
    // Release only once the new screen's request is actually held, so the failure reaches this
    // screen.
    ASSERT_TRUE(runUntil([&] { return server.heldCount(kMessagesPath) == 1; }));
    server.releaseAll();
    auto* control = ScrollRefreshControl::find(*again->tableView(), ScrollRefreshControl::Position::Top);
    ASSERT_TRUE(runUntil([&] {
        runFor(0.05);
        return control->state() == RefreshState::Stopped;
    }));
    // After the failure the two stored rows remain.
    EXPECT_EQ(titles(*again).size(), 2u);
}

TEST_F(MessageVCTest, WithNothingStoredAndAFailingServerTheListStaysEmpty) {
    // A dropped reply with nothing stored: the strip still has to stop, and no row appears.
    server.answer(kMessagesPath, testsupport::Reply::dropped());
    auto screen = openAndLoad(0);
    EXPECT_TRUE(screen->elements().empty());
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
}

TEST_F(MessageVCTest, ARowOpensItsPageUnderItsTitle) {
    // Message 2 loses its address, messages 3 and 4 get a file address and a script address; only
    // message 1 has a page on the scripted site.
    PBMessage withoutAddress = message(2);
    withoutAddress.clear_url();
    PBMessage localFile = message(3);
    localFile.set_url("file:///etc/passwd");
    PBMessage script = message(4);
    script.set_url("javascript:alert(1)");
    server.answer(kMessagesPath, messagesReply({message(1), withoutAddress, localFile, script}));
    site->addPage(message(1).url(), web::ScriptedPage{.title = "提现到账时间调整"});
    auto screen = openAndLoad(0);
    struct Case {
        int row;
        std::string url;
        bool loads;
    };
    // Only web addresses load: the messages come from the server.
    for (const Case& c : {Case{0, message(1).url(), true}, Case{1, "", false},
                          Case{2, "file:///etc/passwd", false}, Case{3, "javascript:alert(1)", false}}) {
        SCOPED_TRACE(c.row);
        // Each case taps its row, expects one pushed web page, compares its title and address,
        // then pops back. A page that loads takes the site's title; one that does not keeps the
        // message title and leaves the web view URL empty.
        screen->tableView()->tapRow({0, c.row});
        runFor(1);
        ASSERT_EQ(navigation->viewControllers().size(), 2u);
        auto page = std::dynamic_pointer_cast<WebVC>(navigation->topViewController());
        ASSERT_TRUE(page);
        // Row n holds the message with id n + 1, e.g. row 2 is message 3.
        EXPECT_EQ(page->title(), c.loads ? "提现到账时间调整" : message(c.row + 1).title());
        EXPECT_EQ(page->urlString(), c.url);
        ASSERT_TRUE(page->webView());
        EXPECT_EQ(!page->webView()->URL().empty(), c.loads) << page->webView()->URL();
        // The message screen hides the tab bar for what it pushes.
        EXPECT_TRUE(screen->hidesBottomBarWhenPushed());
        navigation->popViewController(false);
        runFor(1);
    }
}

}  // namespace
}  // namespace tvk
