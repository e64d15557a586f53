/*
 * Tests for the Earn tab screen and the red-envelope group list, run against the test server.
 * EarningsConfigFixture stubs empty timer, wave and sponsor replies at SetUp. Its setConfig serves
 * a PBConfig with the chosen group flags and tutorial address, then blocks until MGlobal has
 * fetched it, so every screen opened afterwards reads that configuration. CookCakeVCTest hosts the
 * Earn screen as the second of four tabs to check tab switching, pushed screens and the hidden tab
 * bar. HongBaoVCTest shows the group list alone and checks which groups it lists and how each
 * row's tap is gated by login state and user level.
 */
#include <gtest/gtest.h>

#include "earnings/CookCakeVC.h"
#include "earnings/HongBaoChatVC.h"
#include "earnings/HongBaoVC.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/TabBarController.h"
#include "proto/GlobalInfo.pb.h"
#include "shell/MGlobal.h"
#include "tests/earnings/EarningsScreenFixture.h"
#include "tests/support/Session.h"
#include "widgets/WebVC.h"

namespace tvk {
namespace {

using namespace earningstest;
using testsupport::envelopeWith;

// Each setConfig call answers this path again, so the latest call's configuration is what the next
// fetch returns.
constexpr const char* kConfigPath = "global/getConfig";

class EarningsConfigFixture : public EarningsScreenFixture {
  protected:
    void SetUp() override {
        EarningsScreenFixture::SetUp();
        // Empty but successful replies for the timer, wave list and sponsor list, in place before
        // any test opens a screen; kNow is the server time the timer reports.
        server.answer(kTimerPath, timerReply(kNow, {}));
        server.answer(kListPath, wavesReply({}));
        server.answer(kAdListPath, adsReply({}));
    }
    void setConfig(bool group2, bool group3, const std::string& tutorial = "") {
        PBConfig config;
        // The first group is always open; group2 and group3 follow the arguments. In the cases
        // below, opening group3 alone leaves the VIP2 group as the second row.
        config.mutable_hongbaoconfig()->set_didopengroup1(true);
        config.mutable_hongbaoconfig()->set_didopengroup2(group2);
        config.mutable_hongbaoconfig()->set_didopengroup3(group3);
        // An empty tutorial leaves the field unset rather than set to an empty string.
        if (!tutorial.empty()) config.mutable_viewconfig()->set_tutorialurl(tutorial);
        // Status 1 with an empty message, the same envelope the other helpers build around their
        // payloads.
        server.answer(kConfigPath, envelopeWith(1, "", config.SerializePartialAsString()));
        bool done = false;
        // The fetch's result is ignored; waitFor keeps the loop running until the callback has
        // fired, so the configuration is stored before the caller opens a screen.
        MGlobal::getAppConfigFromNet([&](auto) { done = true; });
        waitFor([&] { return done; });
    }
};

class CookCakeVCTest : public EarningsConfigFixture {
  protected:
    // The four tabs, the Earn tab second.
    std::shared_ptr<CookCakeVC> openInTabs() {
        // Fresh controllers on every call, kept in fields so the test can read the selected tab
        // and the Earn navigation stack.
        tabs = std::make_shared<ui::TabBarController>();
        auto earn = std::make_shared<CookCakeVC>();
        earnNavigation = ui::NavigationController::make(earn);
        std::vector<std::shared_ptr<ui::ViewController>> roots;
        for (int i = 0; i < 4; ++i) {
            // Index 1 holds the Earn screen's navigation; the other three wrap blank controllers,
            // and the first Earn row switches to index 3.
            roots.push_back(i == 1 ? std::static_pointer_cast<ui::ViewController>(earnNavigation)
                                   : ui::NavigationController::make(std::make_shared<ui::ViewController>()));
        }
        tabs->setViewControllers(roots);
        // The Earn tab is selected before the tabs become the window's root, then layout is forced
        // and the loop run for zero seconds, so the returned screen is already laid out.
        tabs->setSelectedIndex(1);
        window().setRootViewController(tabs);
        window().layoutIfNeeded();
        runFor(0);
        return earn;
    }
    std::shared_ptr<ui::TabBarController> tabs;
    std::shared_ptr<ui::NavigationController> earnNavigation;
};

TEST_F(CookCakeVCTest, TheRowsLeadToTheArticlesTabAndTheChatAndTheBarButtonToTheTutorial) {
    // The configured tutorial address is the one the bar button must open below.
    setConfig(false, false, "http://127.0.0.1:9/page/tutorial.html");
    auto earn = openInTabs();
    EXPECT_EQ(earn->title(), "赚钱");
    auto& table = *earn->tableView();
    table.layoutIfNeeded();
    ASSERT_EQ(table.numberOfRowsInSection(0), 2);
    auto first = std::dynamic_pointer_cast<CookCakeCell>(table.cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->titleLabel()->text(), "转发文章赚钱");
    EXPECT_EQ(first->contentLabel()->text(), "分享后的文章被你朋友阅读+0.05元");
    EXPECT_EQ(first->logoImageView()->image()->name(), "task_icon_article");
    // The second row is 66 points tall.
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 1}).size.height, 66);
    screenshot("earnings-earn-tab");

    table.tapRow({0, 0});
    runFor(1);
    // The first row only switches tabs: nothing is pushed onto the Earn stack.
    EXPECT_EQ(tabs->selectedIndex(), 3u);
    EXPECT_EQ(earnNavigation->viewControllers().size(), 1u);

    // The previous tap left tab 3 selected, so Earn is selected again before its second row is
    // tapped.
    tabs->setSelectedIndex(1);
    table.tapRow({0, 1});
    runFor(1);
    auto chat = std::dynamic_pointer_cast<HongBaoChatVC>(earnNavigation->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->title(), "抢红包");
    // Type 0 is the plain group's type, the same the group list opens for its first row.
    EXPECT_EQ(chat->type(), 0);
    EXPECT_TRUE(chat->hidesBottomBarWhenPushed());
    // The pushed chat hides the tab bar while the Earn screen itself does not, so popping the chat
    // brings the bar back.
    EXPECT_TRUE(tabs->tabBar().isHidden());
    EXPECT_FALSE(earn->hidesBottomBarWhenPushed());
    earnNavigation->popViewController(false);
    runFor(1);
    EXPECT_FALSE(tabs->tabBar().isHidden());

    ASSERT_TRUE(earn->navigationItem().rightBarButtonItem());
    EXPECT_EQ(earn->navigationItem().rightBarButtonItem()->title(), "赚钱秘籍");
    earn->navigationItem().rightBarButtonItem()->tap();
    runFor(1);
    auto web = std::dynamic_pointer_cast<WebVC>(earnNavigation->topViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->title(), "新手教程");
    EXPECT_EQ(web->urlString(), "http://127.0.0.1:9/page/tutorial.html");
}

TEST_F(CookCakeVCTest, WithoutATutorialAddressTheWebPageStillOpens) {
    setConfig(false, false);
    auto earn = openInTabs();
    // Calls the bar button's action directly; with no tutorial address configured it still pushes
    // the web screen under the same title.
    earn->playitemTouched();
    runFor(1);
    auto web = std::dynamic_pointer_cast<WebVC>(earnNavigation->topViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->title(), "新手教程");
}

class HongBaoVCTest : public EarningsConfigFixture {
  protected:
    std::shared_ptr<HongBaoVC> open() {
        auto groups = std::make_shared<HongBaoVC>();
        show(groups);
        return groups;
    }
    // Element titles in list order; a case's row indexes into this list to find the title its chat
    // should carry.
    std::vector<std::string> titles(HongBaoVC& groups) {
        std::vector<std::string> t;
        for (auto& item : groups.elements()) t.push_back(item.title);
        return t;
    }
};

// One tap scenario. A set chatType means the tap opens a chat of that type and refusal is empty.
// Otherwise refusal is "login" for a presented login screen, or the exact alert message.
struct GroupCase {
    const char* what;
    bool group2, group3;
    std::optional<int> level;  // nothing: logged out
    // Row tapped in section 0 of the group list.
    int row;
    // What the tap does: the chat's type, or the alert's text, or "login".
    std::optional<int> chatType;
    const char* refusal;
};

// With group2 closed, the VIP2 group moves up to row 1 but still requires level 2 and still opens
// a chat of type 2.
TEST_F(HongBaoVCTest, TheGroupsGateByTheirOwnTypeWhateverTheirRow) {
    const GroupCase cases[] = {
        {"plain group, logged out", false, false, std::nullopt, 0, 0, ""},
        {"VIP1 logged out", true, true, std::nullopt, 1, std::nullopt, "login"},
        {"VIP1 at level 1", true, true, 1, 1, 1, ""},
        {"VIP2 at level 1", true, true, 1, 2, std::nullopt, "达到vip2等级才可进入"},
        {"VIP1 at level 0", true, false, 0, 1, std::nullopt, "达到vip1等级才可进入"},
        // Only the second VIP group open: it is the second row, but keeps its own gate and type.
        {"VIP2 alone at level 1", false, true, 1, 1, std::nullopt, "达到vip2等级才可进入"},
        {"VIP2 alone at level 2", false, true, 2, 1, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case fetches its configuration and sets the login state before a fresh list is
        // opened, so state from earlier cases does not carry over.
        setConfig(c.group2, c.group3);
        if (c.level) {
            PBUser user;
            user.set_uid(7);
            user.set_level(*c.level);
            testsupport::logIn(user, "token");
        } else {
            testsupport::logOut();
        }
        auto groups = open();
        EXPECT_EQ(groups->title(), "红包群");
        groups->tableView()->layoutIfNeeded();
        // Counted before the tap, so the wait below only passes on the list request the opened
        // chat sends.
        const size_t listsAsked = server.requestCount(kListPath);
        groups->tableView()->tapRow({0, c.row});
        runFor(1);
        auto chat = std::dynamic_pointer_cast<HongBaoChatVC>(navigation->topViewController());
        if (c.chatType) {
            ASSERT_TRUE(chat);
            EXPECT_EQ(chat->type(), *c.chatType);
            EXPECT_EQ(chat->title(), titles(*groups)[static_cast<size_t>(c.row)]);
            EXPECT_TRUE(chat->hidesBottomBarWhenPushed());
            waitFor([&] { return server.requestCount(kListPath) > listsAsked; });
            // The chat asks for its waves with its own type as listtype.
            EXPECT_EQ(server.requestMessages<PBGetHongBaosParams>(kListPath).back().listtype(), *c.chatType);
        } else if (std::string(c.refusal) == "login") {
            EXPECT_FALSE(chat);
            EXPECT_TRUE(groups->presentedViewController());
            // The login screen is dismissed so the next case starts with nothing presented.
            groups->dismissViewController(false);
        } else {
            EXPECT_FALSE(chat);
            auto alert = ui::AlertView::topAlert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->message(), c.refusal);
            alert->tapButton("确定");
        }
        runFor(1);
        // The window's root and the navigation are dropped after each case, so the next open()
        // builds a new stack.
        window().setRootViewController(nullptr);
        navigation.reset();
        runFor(1);
    }
}

TEST_F(HongBaoVCTest, TheListShowsTheGroupsTheConfigurationOpensAndFetchesTheClockAndSponsors) {
    setConfig(true, true);
    auto groups = open();
    EXPECT_EQ(titles(*groups), (std::vector<std::string>{"普通群", "VIP1群", "VIP2群"}));
    // Opening the list also requests the clock and the sponsor list, once each.
    waitFor([&] { return server.requestCount(kTimerPath) == 1 && server.requestCount(kAdListPath) == 1; });
    screenshot("earnings-groups");
    // After a configuration with both VIP groups closed, a newly opened list shows only the plain
    // group.
    setConfig(false, false);
    EXPECT_EQ(titles(*open()), (std::vector<std::string>{"普通群"}));
}

}  // namespace
}  // namespace tvk
