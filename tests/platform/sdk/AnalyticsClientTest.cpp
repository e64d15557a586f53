/*
 * Tests that the local analytics client keeps the start settings it was given, and that the fake
 * captures the app version as it stands when start is called. Setting the version after start
 * leaves versionAtStart empty.
 */
#include "platform/sdk/FakeAnalyticsClient.h"
#include "platform/sdk/LocalAnalyticsClient.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace sdk;

class AnalyticsClientTest : public testsupport::TestEnvironment {};

TEST_F(AnalyticsClientTest, LocalKeepsTheStartButNotTheKey) {
    LocalAnalyticsClient client;
    EXPECT_FALSE(client.isStarted());

    client.setAppVersion("1.2.0");
    // Policy 0 and a missing channel are read back as given. The key is passed, but no accessor
    // reads it.
    client.start("secret-key", 0, std::nullopt);

    EXPECT_TRUE(client.isStarted());
    EXPECT_EQ(client.appVersion(), "1.2.0");
    EXPECT_EQ(client.reportPolicy(), 0);
    EXPECT_EQ(client.channelId(), std::nullopt);
}

TEST_F(AnalyticsClientTest, FakeSeesTheVersionThatWasGivenBeforeTheStart) {
    FakeAnalyticsClient versionFirst;
    versionFirst.setAppVersion("1.2.0");
    versionFirst.start("key", 0, "store");

    FakeAnalyticsClient startFirst;
    startFirst.start("key", 0, std::nullopt);
    startFirst.setAppVersion("1.2.0");

    EXPECT_EQ(versionFirst.startCount, 1);
    EXPECT_EQ(versionFirst.startAppKey, "key");
    EXPECT_EQ(versionFirst.versionAtStart, "1.2.0");
    EXPECT_EQ(versionFirst.channelId(), "store");
    EXPECT_EQ(startFirst.versionAtStart, std::nullopt);
}

}  // namespace
