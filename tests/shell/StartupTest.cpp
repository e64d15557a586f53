/*
 * Drives the app's launch through a real AppDelegate on the fixture's manual clock and checks what
 * appears and what is sent. Each test sets the intro-guide flag and the ad switch first, calls
 * launch(), then advances time with runFor, runUntil or runUntilIdle before it inspects the key
 * window's root and what that root presents. Network checks compare the multiset of paths the test
 * server saw after a recorded count, so order is ignored but repeats count. Tests that loop over
 * cases call TearDown and SetUp themselves between cases, so each case launches into a fresh
 * environment.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "accounts/MUser.h"
#include "core/net/MXURLConnectionQueue.h"
#include "core/net/TVKConnection.h"
#include "platform/base/NotificationCenter.h"
#include "platform/sdk/FakeSocialClient.h"
#include "platform/ui/Screen.h"
#include "shell/AppDelegate.h"
#include "shell/LaunchVC.h"
#include "shell/MBaiduAd.h"
#include "shell/MGlobal.h"
#include "shell/WelcomeVC.h"
#include "tests/shell/ShellScreenFixture.h"
#include "tests/support/Session.h"
#include "widgets/HubHelper.h"
#include "widgets/MXBorderMaker.h"
#include "widgets/WebVC.h"

namespace {

using sdk::FakeSplashAd;
using tvk::AppDelegate;
using tvk::LaunchVC;
using tvk::MGlobal;
using tvk::TabBarController;
using tvk::WelcomeVC;

// Adds the delegate under test to the shell fixture, plus helpers to launch, to tell when both
// connection queues are empty, and to slice the server's request log.
class StartupTest : public testsupport::ShellScreenFixture {
  protected:
    // The delegate must be installed before launch so that the launch callbacks reach it; an
    // ASSERT in a void helper only returns from the helper, so the calling test carries on after a
    // failed launch.
    void launch() {
        ui::Application::shared().setDelegate(delegate);
        ASSERT_TRUE(ui::Application::shared().launch());
    }
    // Serves as the condition that all network work has settled: neither the global queue nor the
    // user queue still holds a connection.
    static bool queuesIdle() {
        return !tvk::MXURLConnectionQueue::globalQueue()->hasConnection() &&
               !tvk::TVKConnection::userConnectionQueue()->hasConnection();
    }
    // Every path the server was asked for since the first `from` requests, once per request.
    std::multiset<std::string> sentPaths(size_t from) const {
        const auto paths = server.requestedPaths();
        // std::min clamps the start, so a count past the end of the log gives an empty set instead
        // of reading beyond it; with 5 logged paths and from = 7 the range is begin+5 to end,
        // which is empty.
        return {paths.begin() + std::min(from, paths.size()), paths.end()};
    }
    // Null once anything other than a LaunchVC is the window's root, for example after the frame
    // has replaced it.
    std::shared_ptr<LaunchVC> launchScreen() const {
        return std::dynamic_pointer_cast<LaunchVC>(rootController());
    }

    // A fresh delegate for each fixture; the token-error test replaces it for each case before
    // launching.
    std::shared_ptr<AppDelegate> delegate = std::make_shared<AppDelegate>();
};

// With the intro flag unset, the frame is the root straight after launch and no splash is
// requested; the welcome screen is presented only once kWelcomeDelay has passed.
TEST_F(StartupTest, FirstRunShowsTheFrameAtOnceAndTheWelcomePagesALittleLater) {
    launch();
    EXPECT_TRUE(frameShown());
    EXPECT_TRUE(ads->splashes.empty()) << "no splash on the first run";

    // Stops 0.01 s short of the delay; the next 0.02 s lands 0.01 s past it.
    runFor(AppDelegate::kWelcomeDelay - 0.01);
    EXPECT_EQ(rootController()->presentedViewController(), nullptr);
    runFor(0.02);
    auto welcome = std::dynamic_pointer_cast<WelcomeVC>(rootController()->presentedViewController());
    ASSERT_NE(welcome, nullptr);
    EXPECT_TRUE(MGlobal::didShowIntroGuide()) << "the pages count as shown once built";

    runFor(1);
    auto& intro = *welcome->introView();
    EXPECT_EQ(intro.pageCount(), size_t(WelcomeVC::kPageCount));
    EXPECT_TRUE(driver().findByText("开始使用") == nullptr) << "the button shows on the last page only";
    // Jumps without animation to the last index, kPageCount - 1, which is the only page that shows
    // the start button.
    intro.scrollToPageForIndex(WelcomeVC::kPageCount - 1, false);
    ASSERT_TRUE(driver().tap(driver().findByText("开始使用")));
    // Half a second covers the fade before the presented screen is gone.
    runFor(0.5);
    EXPECT_EQ(rootController()->presentedViewController(), nullptr) << "gone once the pages have faded";
    EXPECT_TRUE(frameShown());
}

TEST_F(StartupTest, ALaunchSendsOnlyTheLaunchWorkAndTheHomeTabsCallsUntilATabIsShown) {
    using Paths = std::multiset<std::string>;
    // The four calls every launch sends; the two member calls are added only when a user is logged
    // in before launch.
    const Paths launchWork = {"global/getConfig", "global/checkUpdate", "hongBao/getAdList",
                              "global/getHomeInfo"};
    const Paths memberWork = {"user/getBaseUser", "article/getUserArticleList"};
    struct Case {
        const char* what;
        bool loggedIn;
        bool laterRun;
    };
    const Case cases[] = {{"first run, logged out", false, false}, {"later run, logged in", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Logging in before launch is what makes the member calls part of the launch work.
        if (c.loggedIn) testsupport::logIn(7, "token");
        MGlobal::setDidShowIntroGuide(c.laterRun);
        // With ads off no splash holds the launch screen, so the frame comes up on its own.
        setAdsEnabled(false);
        const size_t before = server.requestedPaths().size();
        launch();
        // Waits for the frame and for idle queues both, since requests can still be in flight when
        // the frame appears.
        ASSERT_TRUE(runUntil([&] { return frameShown() && queuesIdle(); }));
        Paths expected = launchWork;
        if (c.loggedIn) expected.insert(memberWork.begin(), memberWork.end());
        EXPECT_EQ(sentPaths(before), expected);

        // The Articles tab loads its screen, and asks for its channels and lists, when first shown.
        const size_t launched = server.requestedPaths().size();
        // The count taken just before means only this tab's own calls are measured; the list may
        // be requested more than once, hence the check for at least one.
        TabBarController::instance()->setSelectedIndex(3);
        ASSERT_TRUE(runUntil([&] { return queuesIdle(); }));
        const Paths articles = sentPaths(launched);
        EXPECT_EQ(articles.count("article/getCategoryList"), 1u);
        EXPECT_GE(articles.count("article/getArticleList"), 1u);
        // Resets the environment by hand so the next case launches fresh; the fixture still runs
        // its own TearDown once after the test.
        TearDown();
        SetUp();
    }
}

TEST_F(StartupTest, LaunchPutsTheViewHooksInPlace) {
    launch();
    // A bordered label keeps its lines above a later subview.
    auto label = ui::Label::make({0, 0, 100, 30});
    // make.bottom() asks for a bottom line only; mx_borderMaker returns the view that draws it,
    // which must still be the last subview after layout.
    tvk::mx_showBorder(*label, [](tvk::MXBorderMaker& make) { make.bottom(); });
    label->addSubview(ui::View::make({0, 0, 10, 10}));
    label->setNeedsLayout();
    label->layoutIfNeeded();
    EXPECT_EQ(label->subviews().back(), tvk::mx_borderMaker(*label));
}

// Launch returns with the LaunchVC still as root and its skip button hidden; the switch to the
// frame waits for the run loop to turn.
TEST_F(StartupTest, LaterRunWithAdvertisementsOffMovesOnAtTheNextTurn) {
    MGlobal::setDidShowIntroGuide(true);
    setAdsEnabled(false);
    launch();
    ASSERT_NE(launchScreen(), nullptr) << "the gate's no comes after launch has returned";
    EXPECT_TRUE(launchScreen()->skipButton()->isHidden());

    runUntilIdle();
    EXPECT_TRUE(frameShown());
    EXPECT_TRUE(ads->splashes.empty());
    runFor(1);
    EXPECT_EQ(rootController()->presentedViewController(), nullptr) << "no welcome pages on a later run";
}

TEST_F(StartupTest, SkipLeavesASplashAtOnceAndItsLaterCloseChangesNothing) {
    MGlobal::setDidShowIntroGuide(true);
    setAdsEnabled(true);
    // The fake splash reports Presented, so it holds the launch screen until skip is tapped.
    ads->scriptSplash({FakeSplashAd::Event::Presented});
    launch();
    runUntilIdle();
    auto launch = launchScreen();
    ASSERT_NE(launch, nullptr) << "a splash on screen holds the launch screen";
    ASSERT_EQ(ads->splashes.size(), 1u);
    // The splash is placed in the launch screen's ad view, and the publisher id passed to the ad
    // client must equal this literal.
    EXPECT_EQ(ads->splashes[0]->container.lock(), launch->launchAdView());
    EXPECT_EQ(ads->splashes[0]->publisherIdAsked, "b3e7a29f");
    ASSERT_FALSE(launch->skipButton()->isHidden());

    // Tapping skip switches to the frame at once, without a run-loop turn in between.
    driver().tap(launch->skipButton().get());
    ASSERT_TRUE(frameShown());
    auto frameRoot = rootController();

    // The splash closes later: the launch screen is gone, so nothing happens.
    launch.reset();
    // Calls the ad front's dismissal callback directly with the recorded splash, as the ad client
    // would.
    tvk::MBaiduAd::instance()->splashDismissed(*ads->splashes[0]);
    runFor(1);
    EXPECT_EQ(rootController(), frameRoot);
}

TEST_F(StartupTest, ASplashThatFailsMovesOnWithoutSkip) {
    MGlobal::setDidShowIntroGuide(true);
    setAdsEnabled(true);
    // A splash scripted to fail lets the launch move on to the frame after a run-loop turn, with
    // no tap on skip.
    ads->scriptSplash({FakeSplashAd::Event::Failed});
    launch();
    ASSERT_NE(launchScreen(), nullptr);
    runUntilIdle();
    EXPECT_TRUE(frameShown());
}

TEST_F(StartupTest, TokenErrorsShowTheMessageLogOutAndReturnToTheFrame) {
    struct Case {
        int64_t code;
        std::optional<std::string> reason;
        std::string shown;  // empty when it does not react
    };
    // Only -4001 and -4002 react; for -1 and 0 no overlay shows, the user stays logged in and the
    // pushed screen stays.
    const Case cases[] = {
        {-4001, "登录已失效，请重新登录", "登录已失效，请重新登录"},
        {-4002, "登录已失效，请重新登录", "登录已失效，请重新登录"},
        // The overlay never comes up empty: the general sentence, as a blank server message gives.
        {-4001, std::nullopt, "网络异常，请稍后再试"},
        {-1, "登录已失效，请重新登录", ""},
        {0, "登录已失效，请重新登录", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // An empty expected text marks a case that must not react.
        const bool reacts = !c.shown.empty();
        delegate = std::make_shared<AppDelegate>();
        MGlobal::setDidShowIntroGuide(true);
        launch();
        runUntilIdle();
        ASSERT_TRUE(frameShown());
        testsupport::logIn(7, "token");
        auto nav = TabBarController::instance()->containerNavigationController();
        // The extra screen makes the stack two deep, so a reaction shows as a pop back to one.
        nav->pushViewController(std::make_shared<ui::ViewController>(), false);

        const auto error = base::Error::make("接口错误", c.code, c.reason);
        base::NotificationCenter::defaultCenter().post(
            tvk::kUserTokenErrorNotificationKey, nullptr,
            base::ValueDict{{base::key("error"), base::Value(error)}});
        runFor(1);
        auto hub = tvk::HubHelper::visibleHub();
        // With no visible overlay the compared text is empty, which is what the non-reacting cases
        // expect.
        EXPECT_EQ(hub ? hub->text() : "", c.shown);
        EXPECT_EQ(tvk::MUser::currentUser() == nullptr, reacts);
        EXPECT_EQ(nav->viewControllers().size(), reacts ? 1u : 2u);
        TearDown();
        SetUp();
    }
}

TEST_F(StartupTest, ATokenErrorBeforeTheFrameOnlyLogsOut) {
    MGlobal::setDidShowIntroGuide(true);
    setAdsEnabled(true);
    // The presented splash keeps the launch screen as root, so the error arrives while no frame
    // exists.
    ads->scriptSplash({FakeSplashAd::Event::Presented});
    launch();
    // Logging in after launch gives the error a user to log out.
    testsupport::logIn(7, "token");
    const auto error = base::Error::make("接口错误", -4001, "登录已失效");
    base::NotificationCenter::defaultCenter().post(tvk::kUserTokenErrorNotificationKey, nullptr,
                                                   base::ValueDict{{base::key("error"), base::Value(error)}});
    runUntilIdle();
    EXPECT_EQ(tvk::MUser::currentUser(), nullptr);
    EXPECT_NE(launchScreen(), nullptr);
    EXPECT_FALSE(TabBarController::hasInstance()) << "the frame is not made just to pop it";
}

// Launch makes three registrations with the social client and sets an app key; an opened URL is
// handed to the client, and handleOpenURL returns the client's scripted answer.
TEST_F(StartupTest, LaunchRegistersTheSharingKeysAndOpenedURLsReachTheSocialClient) {
    auto social = std::make_shared<sdk::FakeSocialClient>();
    sdk::Clients::setSocial(social);
    launch();
    EXPECT_TRUE(social->hasAppKey());
    EXPECT_EQ(social->registrationOrder.size(), 3u);
    social->scriptOpenURLAnswer(true);
    EXPECT_TRUE(ui::Application::shared().handleOpenURL("tencent3826051537://qzapp/mqzone/0?x=1"));
    EXPECT_EQ(social->openedURLs, std::vector<std::string>{"tencent3826051537://qzapp/mqzone/0?x=1"});
}

TEST_F(StartupTest, ThePlatformsPushCallbacksReachThePushFrontAndTheFrame) {
    MGlobal::setDidShowIntroGuide(true);
    launch();
    runUntilIdle();
    ASSERT_TRUE(frameShown());
    EXPECT_TRUE(ui::Application::shared().isRegisteredForRemoteNotifications());
    // The token is delivered through the platform, and the push fake must hold the same bytes.
    ui::Application::shared().deliverDeviceToken("token-bytes");
    runUntilIdle();
    EXPECT_EQ(push->deviceToken(), base::Bytes("token-bytes"));
    const base::ValueDict userInfo{{base::key("aps"), base::ValueDict{{base::key("alert"), "公告"}}},
                                   {base::key("url"), "https://pages.test/notice"}};
    // A notification carrying a url reaches the push fake and also pushes a WebVC titled with the
    // alert text onto the frame's container.
    ui::Application::shared().deliverRemoteNotification(userInfo);
    runFor(1);
    EXPECT_EQ(push->received, std::vector<base::ValueDict>{userInfo});
    auto page = std::dynamic_pointer_cast<tvk::WebVC>(
        TabBarController::instance()->containerNavigationController()->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), "公告");
}

// Image names depend on screen height: in these cases a 667-point screen gets the -667h suffix,
// while 568 and 736 get the plain name.
TEST_F(StartupTest, WelcomeImagesAreNamedForTheScreenSize) {
    struct Case {
        gfx::Size screen;
        int page;
        const char* name;
    };
    const Case cases[] = {
        {{375, 667}, 3, "welcome3-667h"},
        {{375, 667}, 1, "welcome1-667h"},
        {{320, 568}, 3, "welcome3"},
        {{414, 736}, 2, "welcome2"},
    };
    // Saves the main screen bounds and restores them after the loop; a failed EXPECT does not stop
    // the loop, so the restore always runs.
    const gfx::Rect saved = ui::Screen::main().bounds();
    for (const Case& c : cases) {
        ui::Screen::main().setBounds({0, 0, c.screen.width, c.screen.height});
        EXPECT_EQ(WelcomeVC::imageNameWithIndex(c.page), c.name);
    }
    ui::Screen::main().setBounds(saved);
    // Uses the restored screen size to load a page image from the package.
    EXPECT_TRUE(WelcomeVC().imageWithIndex(1).has_value()) << "the package has the drawn pages";
}

// Builds a LaunchVC on its own, without launching; on a 375 by 667 view the ad view is 375 by 574
// (667 - 93) and the skip button sits at x 300 (375 - 75), y 20.
TEST_F(StartupTest, TheLaunchScreenFollowsItsLayout) {
    auto launch = std::make_shared<LaunchVC>();
    auto view = launch->view();
    const double w = view->bounds().size.width, h = view->bounds().size.height;
    EXPECT_EQ(launch->launchAdView()->frame(), (gfx::Rect{0, 0, w, h - 93}));
    EXPECT_EQ(launch->skipButton()->frame(), (gfx::Rect{w - 75, 20, 60, 25}));
    EXPECT_TRUE(launch->skipButton()->isHidden());
    EXPECT_EQ(ui::Driver::shownText(*launch->skipButton()), "跳过");
}

}  // namespace
