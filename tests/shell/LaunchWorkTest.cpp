/*
 * Tests the work run at app launch. With a member logged in it adds the push alias and requests
 * the member and shared paths once each; logged out, only the shared paths are requested and no
 * alias is added. An update answer leads, after a delay, to an alert whose button opens the store
 * URL through the application's URL opener. The splash gate always answers after the call returns:
 * false with advertisements off and no splash created, otherwise true when the splash is presented
 * and then a single false.
 */
#include <gtest/gtest.h>

#include "platform/ui/Screen.h"
#include "proto/GlobalInfo.pb.h"
#include "shell/AppConfig.h"
#include "shell/AppConstants.h"
#include "shell/MBaiduAd.h"
#include "shell/MGlobalMemCache.h"
#include "tests/shell/ShellScreenFixture.h"
#include "tests/support/RecordingURLOpener.h"
#include "tests/support/Session.h"
#include "widgets/MXPopover.h"

namespace {

using sdk::FakePushClient;
using tvk::AppConfig;
using Kind = FakePushClient::AliasCall::Kind;

// These paths are requested at launch only when a member is logged in.
const std::vector<std::string> kMemberPaths = {"user/getBaseUser", "article/getUserArticleList"};
// These paths are requested at launch whether or not a member is logged in.
const std::vector<std::string> kAlwaysPaths = {"global/getConfig", "global/checkUpdate", "hongBao/getAdList"};

class LaunchWorkTest : public testsupport::ShellScreenFixture {
  protected:
    // Waits until each path has at least one request; the callers then check the counts.
    void waitForRequests(const std::vector<std::string>& paths) {
        ASSERT_TRUE(runUntil([&] {
            for (const auto& p : paths)
                if (server.requestCount(p) == 0) return false;
            return true;
        }));
    }
};

TEST_F(LaunchWorkTest, ALoggedInMemberIsRefreshedWithFavouritesAndAlias) {
    testsupport::logIn(42, "token-42");
    AppConfig::prepareForAppLaunch();
    EXPECT_EQ(push->aliasCalls, (std::vector<FakePushClient::AliasCall>{{Kind::Add, "42", "TovikaUserId"}}));
    std::vector<std::string> all = kMemberPaths;
    all.insert(all.end(), kAlwaysPaths.begin(), kAlwaysPaths.end());
    waitForRequests(all);
    // Exactly one request per path, so launch sends no duplicates.
    for (const auto& path : all) EXPECT_EQ(server.requestCount(path), 1u) << path;
}

TEST_F(LaunchWorkTest, LoggedOutOnlyTheSharedWorkRuns) {
    AppConfig::prepareForAppLaunch();
    waitForRequests(kAlwaysPaths);
    // Runs 0.2 seconds with a never-true condition, so a late member request would have time to
    // show up.
    runUntil([] { return false; }, 0.2);
    for (const auto& path : kMemberPaths) EXPECT_EQ(server.requestCount(path), 0u) << path;
    EXPECT_TRUE(push->aliasCalls.empty());
}

TEST_F(LaunchWorkTest, TheUpdateAlertOffersTheStorePageInTheDesktopsBrowser) {
    auto browser = std::make_shared<testsupport::RecordingURLOpener>();
    // Opened URLs are recorded in browser->opened rather than launched.
    ui::Application::shared().setURLOpener(browser);
    auto window = ui::Window::make(ui::Screen::main().bounds());
    window->makeKeyAndVisible();
    PBUpdateInfo info;
    info.set_instru("发现新版本");
    server.answer("global/checkUpdate", testsupport::envelopeWith(1, "", info.SerializePartialAsString()));
    AppConfig::prepareForAppLaunch();
    // Waits until the update answer has been stored in MGlobalMemCache.
    ASSERT_TRUE(runUntil([] { return tvk::MGlobalMemCache::instance()->updateInfo() != nullptr; }));
    // The alert appears only after 8.1 seconds plus the popover's move animation.
    runFor(8.1 + tvk::MXPopover::kMoveDuration);
    ui::Driver driver(window);
    ASSERT_NE(driver.findByText("版本更新提示"), nullptr);
    ASSERT_NE(driver.findByText("发现新版本"), nullptr);
    driver.tap(driver.findByText("立即更新"));
    runFor(1);
    EXPECT_EQ(browser->opened, std::vector<std::string>{tvk::appStoreURL()});
}

TEST_F(LaunchWorkTest, TheSplashGateAnswersNoAfterTheCallWhenAdvertisementsAreOff) {
    setAdsEnabled(false);
    std::vector<bool> answers;
    tvk::MBaiduAd::startAdSplashWithView(ui::View::make(), [&](bool shown) { answers.push_back(shown); });
    // The gate never answers while the call is running; the false comes only after the loop
    // drains.
    EXPECT_TRUE(answers.empty()) << "never during the call";
    runUntilIdle();
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_TRUE(ads->splashes.empty());
    EXPECT_EQ(tvk::MBaiduAd::instance()->splash(), nullptr);
}

TEST_F(LaunchWorkTest, TheSplashAnswersYesThenNoAndTheGateAlwaysHearsAnAnswer) {
    struct Case {
        std::vector<sdk::FakeSplashAd::Event> events;
        std::vector<bool> answers;
    };
    using E = sdk::FakeSplashAd::Event;
    // A presented splash answers true, and the first failure or dismissal answers false. Because
    // the delegate is then cleared, Presented, Failed, Dismissed yields only true, false.
    const Case cases[] = {
        {{E::Presented, E::Dismissed}, {true, false}},
        {{E::Failed}, {false}},
        {{E::Presented, E::Failed, E::Dismissed}, {true, false}},
    };
    setAdsEnabled(true);
    for (const Case& c : cases) {
        ads->scriptSplash(c.events);
        std::vector<bool> answers;
        tvk::MBaiduAd::startAdSplashWithView(ui::View::make(), [&](bool shown) { answers.push_back(shown); });
        EXPECT_TRUE(answers.empty());
        runUntilIdle();
        EXPECT_EQ(answers, c.answers) << "the delegate is cleared after the first no";
        // Each splash is created with this ad unit tag and can be clicked.
        EXPECT_EQ(ads->splashes.back()->adUnitTag(), "6103968");
        EXPECT_TRUE(ads->splashes.back()->canSplashClick());
    }
}

}  // namespace
