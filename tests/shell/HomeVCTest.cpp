/*
 * Tests the Home screen against scripted home-info answers. It checks section types and heights,
 * the custom bar's colour and alpha as the table scrolls, and the header refreshing on login,
 * user-info and logout. It also checks that header tiles and texts push their screens or the login
 * flow, check-in and follower waking, a pull made during the first request, and one advertisement
 * per pull. openWithAnswer opens the screen and waits for the home request to be sent and
 * answered, then settles for a second; opened reports what an action left on top. HomeLinksTest
 * runs the link checks as parameter cases, and HomeHeaderTest builds a header directly.
 */
#include <gtest/gtest.h>

#include "accounts/LoginVC.h"
#include "accounts/MUser.h"
#include "articles/MArticle.h"
#include "articles/screens/UserFavoriteVC.h"
#include "earnings/CashVC.h"
#include "earnings/HongBaoChatVC.h"
#include "earnings/IncomeVC.h"
#include "platform/base/NotificationCenter.h"
#include "shell/HomeVC.h"
#include "shell/MessageVC.h"
#include "tests/shell/HomeScreenFixture.h"
#include "tests/support/Session.h"
#include "widgets/HubHelper.h"
#include "widgets/MXAlertView.h"
#include "widgets/MXBorderMaker.h"
#include "widgets/ScrollRefreshControl.h"
#include "widgets/WebVC.h"

namespace tvk {
namespace {

using namespace hometest;

// Every income differs and each needs two decimals, so each label's formatting shows, e.g. a
// balance of 86.5 reads as 86.50.
PBUser member() {
    PBUser user;
    user.set_uid(10001);
    user.set_nickname("小悦");
    user.set_level(1);
    user.set_balance(86.5);
    user.set_dailyincome(3.2f);
    user.set_missionincome(1.5f);
    user.set_inviteincome(12.75f);
    return user;
}

class HomeVCTest : public HomeScreenFixture {
  protected:
    std::shared_ptr<HomeVC> open() {
        auto home = show(std::make_shared<HomeVC>());
        return home;
    }
    std::shared_ptr<HomeVC> openWithAnswer() {
        // Taking the count first makes the wait below look for a new request rather than one sent
        // for an earlier case in the same test.
        const size_t before = server.requestCount(kHomePath);
        auto home = open();
        EXPECT_TRUE(runUntil([&] { return server.requestCount(kHomePath) > before; }));
        // Polls in 0.05 second steps until the screen stops fetching, then runs one more second so
        // the reload and animations finish.
        EXPECT_TRUE(runUntil([&] {
            runFor(0.05);
            return !home->isGettingHomeInfos();
        }));
        runFor(1);
        return home;
    }
    std::vector<long> types(const HomeVC& home) {
        std::vector<long> t;
        for (auto& e : home.elements()) t.push_back(e.type);
        return t;
    }
    // What sits on top after an action: the pushed screen's title, "login" for the login flow.
    std::string opened(HomeVC& home) {
        // Lets a push or presentation animation finish before the stack is read.
        runFor(1);
        if (auto presented = home.presentedViewController()) {
            auto nav = std::dynamic_pointer_cast<ui::NavigationController>(presented);
            // A presentation counts as the login flow only when it is a navigation controller
            // rooted at LoginVC; any other presentation reads "presented".
            if (nav && std::dynamic_pointer_cast<LoginVC>(nav->viewControllers().front())) return "login";
            return "presented";
        }
        // With only the root on the stack nothing was pushed, so the result is empty.
        if (navigation->viewControllers().size() < 2) return "";
        return navigation->topViewController()->title();
    }
};

TEST_F(HomeVCTest, RowHeightsFollowTheNumberOfAnnouncements) {
    struct Case {
        int messages;
        int articles;
        std::vector<long> types;
        std::vector<double> rowHeights;  // of the announcements
        std::vector<double> topMargins;
        std::vector<double> bottomMargins;
    };
    // The banner section always appears, while the message and article sections appear only when
    // they have items. One announcement is 44 high with no margins. With two or more, the outer
    // rows are 34 and carry a 10 margin on their outer side, and inner rows are 24, e.g. three
    // give 34, 24, 34.
    const Case cases[] = {
        {0, 0, {HomeItemTypeHongBao}, {}, {}, {}},
        {1, 2, {HomeItemTypeMessage, HomeItemTypeHongBao, HomeItemTypeArticle}, {44}, {0}, {0}},
        {2, 0, {HomeItemTypeMessage, HomeItemTypeHongBao}, {34, 34}, {10, 0}, {0, 10}},
        {3, 1, {HomeItemTypeMessage, HomeItemTypeHongBao, HomeItemTypeArticle}, {34, 24, 34}, {10, 0, 0}, {0, 0, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.messages);
        answerHome(c.messages, c.articles);
        auto home = openWithAnswer();
        ASSERT_EQ(types(*home), c.types);
        auto& table = *home->tableView();
        table.layoutIfNeeded();
        for (int s = 0; s < table.numberOfSections(); ++s) {
            // Every section header is 78 for the banner and 64 otherwise, and every footer is
            // 0.01.
            const double expected = c.types[static_cast<size_t>(s)] == HomeItemTypeHongBao ? 78 : 64;
            EXPECT_DOUBLE_EQ(*home->heightForHeaderInSection(table, s), expected);
            EXPECT_DOUBLE_EQ(*home->heightForFooterInSection(table, s), 0.01);
        }
        // The row check applies only when the banner is the sole section.
        if (c.types.back() == HomeItemTypeHongBao && c.types.size() == 1) {
            EXPECT_EQ(table.numberOfRowsInSection(0), 0) << "the banner has no rows";
        }
        for (size_t row = 0; row < c.rowHeights.size(); ++row) {
            const ui::IndexPath path{0, static_cast<int>(row)};
            EXPECT_DOUBLE_EQ(table.rectForRowAtIndexPath(path).size.height, c.rowHeights[row]);
            auto cell = std::dynamic_pointer_cast<MessageSimpleCell>(table.cellForRowAtIndexPath(path));
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->topMargin(), c.topMargins[row]);
            EXPECT_EQ(cell->bottomMargin(), c.bottomMargins[row]);
            EXPECT_EQ(cell->titleLabel()->text(), message(static_cast<int>(row) + 1).title());
        }
        if (c.messages == 3) screenshot("home-sections");
    }
}

TEST_F(HomeVCTest, TheBarTurnsOrangeWithTheScrollAndHidesWhenPulledDown) {
    answerHome(3, 5);
    auto home = openWithAnswer();
    auto bar = home->customBar();
    struct Case {
        double y;
        double orange;    // alpha of the bar's colour
        double barAlpha;  // of the bar itself
    };
    // The bar's orange alpha is y / 107, capped at 0.9. For example 53.5 gives 0.5, 96.3 reaches
    // 0.9 and 300 stays at 0.9. Negative offsets pass through as negative alphas, and at -30 the
    // bar itself is hidden, with alpha 0.
    const Case cases[] = {{0, 0, 1}, {53.5, 0.5, 1}, {96.3, 0.9, 1}, {300, 0.9, 1}, {-10, -10 / 107.0, 1},
                          {-30, -30 / 107.0, 0}, {10.7, 0.1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        home->tableView()->setContentOffset({0, c.y});
        runFor(0.3);
        EXPECT_NEAR(HomeVC::lastBarAlpha(), c.orange, 1e-9);
        // A colour's alpha cannot go below zero, so the expected value is clamped with max(orange,
        // 0).
        EXPECT_NEAR(bar->backgroundColor().value_or(gfx::Color::clear()).a, std::max(c.orange, 0.0), 1e-6);
        EXPECT_DOUBLE_EQ(bar->alpha(), c.barAlpha);
    }
    // Beyond the strongest alpha the colour is left alone.
    home->tableView()->setContentOffset({0, 200});
    // The colour is set by hand once past the cap, and the next scroll must not overwrite it.
    bar->setBackgroundColor(gfx::Color::white());
    home->tableView()->setContentOffset({0, 250});
    EXPECT_EQ(bar->backgroundColor(), gfx::Color::white());
}

TEST_F(HomeVCTest, LoginAndLogoutRefreshTheHeaderWithoutAskingTheServerAgain) {
    answerHome(1, 1);
    auto home = openWithAnswer();
    auto header = home->header();
    EXPECT_FALSE(header->isLoginType());
    EXPECT_FALSE(header->loginButton()->isHidden());
    EXPECT_TRUE(header->loginView()->isHidden());
    EXPECT_EQ(header->todayIncomeLabel()->text(), "--.--");
    EXPECT_EQ(header->inviteIncomeLabel()->text(), "--.--");
    // The count is taken here so the final check can show that neither login nor logout fetches
    // the list again.
    const size_t requests = server.requestCount(kHomePath);

    testsupport::logIn(member(), "token");
    // Posting the login notification is what switches the header to the member layout in this
    // test.
    base::NotificationCenter::defaultCenter().post(kUserDidLoginNotificationKey);
    EXPECT_TRUE(header->isLoginType());
    EXPECT_TRUE(header->loginButton()->isHidden());
    EXPECT_FALSE(header->loginView()->isHidden());
    EXPECT_EQ(header->idLabel()->text(), "Zorvi号：10001");
    EXPECT_EQ(header->balanceLabel()->text(), "余额：86.50元");
    EXPECT_EQ(header->todayIncomeLabel()->text(), "3.20");
    EXPECT_EQ(header->missionIncomeLabel()->text(), "1.50");
    EXPECT_EQ(header->inviteIncomeLabel()->text(), "12.75");
    EXPECT_TRUE(header->levelImageView()->image());
    screenshot("home-logged-in");

    // A fresh member record (after check-in, say) shows at once too.
    PBUser richer = member();
    richer.set_balance(90);
    testsupport::logIn(richer, "token");
    // The user-info notification also redraws the header, so the new balance of 90 shows as 90.00.
    base::NotificationCenter::defaultCenter().post(kUserDidGetUserInfoNotificationKey);
    EXPECT_EQ(header->balanceLabel()->text(), "余额：90.00元");

    // The test posts no notification after logout, yet the header is already back to the
    // logged-out layout at the next check.
    MUser::logout();
    EXPECT_FALSE(header->isLoginType());
    EXPECT_EQ(header->idLabel()->text(), "");
    EXPECT_EQ(header->balanceLabel()->text(), "");
    EXPECT_EQ(header->missionIncomeLabel()->text(), "--.--");
    EXPECT_FALSE(header->levelImageView()->image());
    runFor(1);
    EXPECT_EQ(server.requestCount(kHomePath), requests) << "the list is not fetched again";
}

struct LinkCase {
    std::string control;  // "tile N", "income N", "avatar", "announcement", or a shown text
    bool loggedIn;
    std::string expected;  // title of the pushed screen, "login" for the login flow
};

class HomeLinksTest : public HomeVCTest, public testing::WithParamInterface<LinkCase> {};

TEST_P(HomeLinksTest, EachLinkOpensItsScreenOrTheLoginFlow) {
    const LinkCase& c = GetParam();
    int signs = 0;
    // Counts sign calls; every case expects zero, because tile 0 only appears logged out, where it
    // opens the login flow instead.
    HomeLinks::current().sign = [&](ui::ViewController&) { ++signs; };
    answerHome(2, 2);
    if (c.loggedIn) testsupport::logIn(member(), "token");
    auto home = openWithAnswer();
    auto& header = *home->header();
    // The index follows the prefix, at offset 5 for "tile " and 7 for "income ".
    if (c.control.rfind("tile ", 0) == 0) {
        header.buttons().at(std::stoul(c.control.substr(5)))->sendActionsForControlEvents(
            ui::ControlEventTouchUpInside);
    } else if (c.control.rfind("income ", 0) == 0) {
        header.incomeButtons().at(std::stoul(c.control.substr(7)))->sendActionsForControlEvents(
            ui::ControlEventTouchUpInside);
    } else if (c.control == "avatar") {
        header.avatarButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    } else if (c.control == "announcement") {
        // Scrolling by 330 brings the announcement rows on screen before row 0 of section 0 is
        // tapped.
        home->tableView()->setContentOffset({0, 330});
        runFor(0.5);
        home->tableView()->tapRow({0, 0});
    } else {
        // The section headers lie below the header: bring them into view.
        if (c.control == "更多" || c.control == "抢红包") home->tableView()->setContentOffset({0, 330});
        runFor(0.5);
        auto* view = driver().findByText(c.control);
        ASSERT_TRUE(view);
        driver().tap(view);
    }
    EXPECT_EQ(opened(*home), c.expected);
    // The home screen's hidesBottomBarWhenPushed must be back to false after any push.
    EXPECT_FALSE(home->hidesBottomBarWhenPushed()) << "the mark is cleared after the push";
    if (navigation->viewControllers().size() > 1) {
        // Any pushed screen hides the bottom bar, unless there is no tab bar controller.
        EXPECT_TRUE(navigation->topViewController()->hidesBottomBarWhenPushed() ||
                    navigation->tabBarController() == nullptr);
    }
    auto top = navigation->topViewController();
    if (c.expected == "新手教程" || c.expected == "联系我们") {
        auto web = std::dynamic_pointer_cast<WebVC>(top);
        ASSERT_TRUE(web);
        // Only the tutorial disables going back, and each page opens the URL set by setAdsEnabled.
        EXPECT_EQ(web->disableGoBack(), c.expected == "新手教程");
        EXPECT_EQ(web->urlString(), c.expected == "新手教程" ? "http://127.0.0.1:9/page/tutorial.html"
                                                              : "http://127.0.0.1:9/page/contact.html");
    }
    if (c.expected == "提现") {
        auto cash = std::dynamic_pointer_cast<CashVC>(top);
        ASSERT_TRUE(cash);
        // The text link for withdrawal records opens the cash screen on page 1, while tile 1 opens
        // page 0.
        EXPECT_EQ(cash->cntPage(), c.control == "提现记录" ? 1 : 0);
    }
    if (c.expected == "抢红包") {
        EXPECT_TRUE(std::dynamic_pointer_cast<HongBaoChatVC>(top));
    }
    if (c.expected == "我的收藏") {
        EXPECT_TRUE(std::dynamic_pointer_cast<UserFavoriteVC>(top));
    }
    if (c.expected == "系统消息") {
        EXPECT_TRUE(std::dynamic_pointer_cast<MessageVC>(top));
    }
    if (c.expected == "收益明细") {
        auto income = std::dynamic_pointer_cast<IncomeVC>(top);
        ASSERT_TRUE(income);
        // "income 2" selects segment 1, and every other way in selects segment 0.
        EXPECT_EQ(income->currentSelected(), c.control == "income 2" ? 1 : 0);
    }
    EXPECT_EQ(signs, 0) << "check-in needs a member";
}

// Tiles 0, 1, 4 and 5 and income 0 open the login flow when logged out; tiles 1 and 4 push their
// own screens once a member is logged in.
INSTANTIATE_TEST_SUITE_P(
    Links, HomeLinksTest,
    testing::Values(LinkCase{"tile 0", false, "login"}, LinkCase{"tile 1", false, "login"},
                    LinkCase{"tile 1", true, "提现"}, LinkCase{"tile 2", false, "收入榜"},
                    LinkCase{"tile 3", false, "联系我们"}, LinkCase{"tile 4", false, "login"},
                    LinkCase{"tile 4", true, "我的收藏"}, LinkCase{"tile 5", false, "login"},
                    LinkCase{"tile 6", false, "设置"}, LinkCase{"tile 7", false, "新手教程"},
                    LinkCase{"income 0", false, "login"}, LinkCase{"income 2", true, "收益明细"},
                    LinkCase{"收入记录", true, "收益明细"}, LinkCase{"提现记录", true, "提现"},
                    LinkCase{"avatar", true, "设置头像"}, LinkCase{"登录 / 注册", false, "login"},
                    LinkCase{"更多", false, "系统消息"}, LinkCase{"抢红包", false, "抢红包"},
                    LinkCase{"announcement", false, "系统公告第1条：本周提现到账时间调整"}));

TEST_F(HomeVCTest, CheckInAndWakingFollowersRunForAMember) {
    int signs = 0;
    HomeLinks::current().sign = [&](ui::ViewController&) { ++signs; };
    answerHome(0, 0);
    testsupport::logIn(member(), "token");
    auto home = openWithAnswer();
    // Tile 0 with a member calls the sign handler directly and pushes nothing.
    home->header()->buttons()[0]->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(signs, 1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "nothing is pushed";

    struct Case {
        const char* what;
        testsupport::Reply reply;
        std::string shown;
    };
    // Both a refusal and a dropped connection end in an Info hub, showing the server's message or
    // the connection text.
    const Case cases[] = {
        {"a refusal", testsupport::envelopeWith(-1, "今天已经唤醒过了"), "今天已经唤醒过了"},
        {"a lost connection", testsupport::Reply::dropped(), "网络连接已中断，请稍后再试"},
    };
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.answer("income/notifyFollowers", c.reply);
        // Tile 5 first shows a confirming alert; the request is sent only after its done button is
        // tapped.
        home->header()->buttons()[5]->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        runFor(1);
        auto* alert = driver().findByClass<MXAlertView>();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->titleLabel()->text(), "唤醒徒弟");
        EXPECT_EQ(alert->messageLabel()->text(), "Tovika将发送消息帮您唤醒超过7天没登陆的徒弟");
        driver().tap(alert->doneButton());
        // sent accumulates over the cases, so the second case waits for its own request rather
        // than the first one's.
        ASSERT_TRUE(runUntil([&] { return server.requestCount("income/notifyFollowers") == sent + 1; }));
        ++sent;
        ASSERT_TRUE(runUntil([&] {
            auto hub = HubHelper::visibleHub();
            return hub && hub->style() == HubStyle::Info;
        }));
        EXPECT_EQ(HubHelper::visibleHub()->text(), c.shown);
        // Waits six seconds so the hub has gone before the next case looks for one.
        runFor(6);
    }
}

TEST_F(HomeVCTest, APullDuringTheFirstRequestStopsWhenThatRequestAnswers) {
    // The answer is held, so the first request is still in flight when the pull starts.
    server.answer(kHomePath, testsupport::envelopeWith(1, "", homeInfo(2, 3).SerializePartialAsString()).held());
    auto home = open();
    ASSERT_TRUE(runUntil([&] { return server.heldCount(kHomePath) == 1; }));
    // Pulling 120 past the top sets the refresh control to Loading.
    home->tableView()->pullBeyondTop(120);
    runFor(1);
    auto* control = ScrollRefreshControl::find(*home->tableView(), ScrollRefreshControl::Position::Top);
    ASSERT_TRUE(control);
    EXPECT_EQ(control->state(), RefreshState::Loading);
    server.releaseAll();
    // Three elements means the message, banner and article sections are in place.
    ASSERT_TRUE(runUntil([&] { return home->elements().size() == 3; }));
    runFor(1);
    EXPECT_EQ(control->state(), RefreshState::Stopped) << "the spinner does not turn forever";
    // A pull made while the first request is in flight sends no second request.
    EXPECT_EQ(server.requestCount(kHomePath), 1u);

    // A later pull asks again; a failure keeps the sections.
    server.answer(kHomePath, testsupport::envelopeWith(-1, "忙"));
    home->tableView()->pullBeyondTop(120);
    ASSERT_TRUE(runUntil([&] { return server.requestCount(kHomePath) == 2; }));
    ASSERT_TRUE(runUntil([&] {
        runFor(0.05);
        return !home->isGettingHomeInfos();
    }));
    runFor(1);
    EXPECT_EQ(control->state(), RefreshState::Stopped);
    EXPECT_EQ(home->elements().size(), 3u);
}

TEST_F(HomeVCTest, EveryPullShowsOneAdvertisementAndTheSlotFollowsIt) {
    setAdsEnabled(true);
    auto ad = std::make_shared<sdk::NativeAdRecord>();
    ad->materialType = sdk::kNativeAdMaterialNormal;
    ad->title = "春季家电节";
    ads->scriptNativeRecords({ad});
    answerHome(1, 1);
    auto home = openWithAnswer();
    auto header = home->header();
    // The header is 432 with the ad slot and 368 without it, so the slot is 64 high.
    EXPECT_DOUBLE_EQ(header->frame().size.height, 432);
    auto* control = ScrollRefreshControl::find(*home->tableView(), ScrollRefreshControl::Position::Top);
    // Each pull waits for a new home request, then polls in 0.1 second steps until the control
    // stops.
    auto pull = [&] {
        const size_t before = server.requestCount(kHomePath);
        home->tableView()->pullBeyondTop(120);
        ASSERT_TRUE(runUntil([&] { return server.requestCount(kHomePath) > before; }));
        ASSERT_TRUE(runUntil([&] {
            runFor(0.1);
            return control->state() == RefreshState::Stopped;
        }));
        runFor(1);
    };
    // Three pulls each load a new advertisement, yet only one ad view is left in the slot.
    for (int i = 0; i < 3; ++i) pull();
    size_t shown = 0;
    for (auto& v : header->adView()->subviews()) shown += std::dynamic_pointer_cast<sdk::NativeAdView>(v) ? 1 : 0;
    EXPECT_EQ(shown, 1u);

    ASSERT_EQ(ads->nativeAds.size(), 1u);
    // The count of 4 is one request at start plus one for each of the three pulls.
    EXPECT_EQ(ads->nativeAds[0]->requestCount, 4) << "once at start, once per pull";

    // A failed load hides the slot and shrinks the header to 368, and the table's header view
    // follows the new height.
    ads->scriptNativeFailure(base::Error{});
    pull();
    EXPECT_EQ(ads->nativeAds[0]->requestCount, 5);
    EXPECT_DOUBLE_EQ(header->frame().size.height, 368);
    EXPECT_TRUE(header->adView()->isHidden());
    EXPECT_DOUBLE_EQ(home->tableView()->tableHeaderView()->frame().size.height, 368);
}

TEST(HomeHeaderTest, TilesStripAndSlot) {
    auto header = HomeHeader::make(375);
    // Made at width 375 with the ad slot showing, the header is 432 high; hiding the slot removes
    // its 64.
    EXPECT_DOUBLE_EQ(header->frame().size.height, 432);
    header->showAdView(false);
    EXPECT_DOUBLE_EQ(header->frame().size.height, 368);
    EXPECT_DOUBLE_EQ(header->adViewHeight(), 0);
    header->showAdView(true);
    EXPECT_DOUBLE_EQ(header->frame().size.height, 432);
    EXPECT_DOUBLE_EQ(header->adViewHeight(), 64);

    // These are the tile titles in tag order; each button's superview is the grid tile that shows
    // the title.
    const char* titles[] = {"签到红包", "我要提现", "收入排行", "联系我们", "我的收藏", "唤醒徒弟", "系统设置", "新手教程"};
    ASSERT_EQ(header->buttons().size(), 8u);
    for (int i = 0; i < 8; ++i) {
        auto& button = header->buttons()[static_cast<size_t>(i)];
        EXPECT_EQ(button->tag(), i);
        auto* tile = dynamic_cast<HomeHeaderGridView*>(button->superview());
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->titleLabel()->text(), titles[i]);
        EXPECT_TRUE(button->currentImage()) << titles[i];
    }
    // The first two income buttons share tag 0, and the third has tag 1.
    const int tags[] = {0, 0, 1};
    for (size_t i = 0; i < 3; ++i) {
        auto& cell = header->incomeCells()[i];
        EXPECT_EQ(header->incomeButtons()[i]->tag(), tags[i]);
        // The three cells split the 375 width evenly, so each is 125 wide at x = 125 * i.
        EXPECT_DOUBLE_EQ(cell->frame().origin.x, 125.0 * static_cast<double>(i));
        EXPECT_DOUBLE_EQ(cell->frame().size.width, 125);
        auto border = mx_borderMaker(*cell);
        // Only the first two cells draw a divider.
        EXPECT_EQ(border != nullptr, i < 2) << "only the first two draw a divider";
    }
    EXPECT_EQ(header->incomeCells()[2]->incomeLabel(), header->inviteIncomeLabel());
    // The cells follow the header's width.
    header->setFrame({0, 0, 300, 432});
    header->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(header->incomeCells()[1]->frame().origin.x, 100);
}

}  // namespace
}  // namespace tvk
