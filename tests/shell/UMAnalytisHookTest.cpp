/*
 * Checks how analytics are started, against the fake client installed in SetUp: exactly once, with
 * the app version set before the start, the key from umengKey(), report policy 0 and no channel. A
 * second test checks that the launch preparation starts analytics even when no user is logged in.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/util/AppVersion.h"
#include "platform/sdk/Clients.h"
#include "platform/sdk/FakeAnalyticsClient.h"
#include "shell/AppConfig.h"
#include "shell/AppConstants.h"
#include "shell/UMAnalytisHook.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServer.h"

namespace tvk {
namespace {

class UMAnalytisHookTest : public testsupport::TestEnvironment {
  protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        sdk::Clients::setAnalytics(analytics);
    }

    // Made before the environment's reset, so the launch work's requests go to this server.
    testsupport::TestServer server;
    std::shared_ptr<sdk::FakeAnalyticsClient> analytics = std::make_shared<sdk::FakeAnalyticsClient>();
};

TEST_F(UMAnalytisHookTest, StartsWithTheVersionThenTheKeyAndNoChannel) {
    ASSERT_TRUE(appVersion()) << "the package carries its version";
    UMAnalytisHook::startUMAnalytis();
    EXPECT_EQ(analytics->startCount, 1);
    EXPECT_EQ(analytics->versionAtStart, appVersion()) << "the version is given before the start";
    EXPECT_EQ(analytics->startAppKey, umengKey());
    EXPECT_EQ(analytics->reportPolicy(), 0);
    EXPECT_EQ(analytics->channelId(), std::nullopt);
}

TEST_F(UMAnalytisHookTest, TheLaunchWorkStartsItLoggedOutToo) {
    AppConfig::prepareForAppLaunch();
    EXPECT_EQ(analytics->startCount, 1);
    // Lets the launch work's requests finish inside the test.
    runUntilIdle();
}

}  // namespace
}  // namespace tvk
