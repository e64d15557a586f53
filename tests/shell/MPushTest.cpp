/*
 * Tests MPush against a FakePushClient that SetUp installs through sdk::Clients::setPush.
 * initializeWithOptions starts the client with the app key and the launch options, registers one
 * notification category, sets the client's logging, badge and alert switches, and adds a device
 * alias built from the device identifier. Alias and token calls are forwarded to the client, and a
 * failed alias answer is ignored.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/store/DeviceIdentifier.h"
#include "platform/sdk/Clients.h"
#include "platform/sdk/FakePushClient.h"
#include "shell/AppConstants.h"
#include "shell/MPush.h"
#include "tests/support/TestEnvironment.h"

namespace {

using sdk::FakePushClient;
using tvk::MPush;

class MPushTest : public testsupport::TestEnvironment {
  protected:
    // The fake is installed after the base SetUp and before any MPush call, so every call reaches
    // it.
    void SetUp() override {
        TestEnvironment::SetUp();
        sdk::Clients::setPush(push);
    }

    // Member initializers run before SetUp, so push is already created when it is installed.
    std::shared_ptr<FakePushClient> push = std::make_shared<FakePushClient>();
};

TEST_F(MPushTest, StartRegistersSettingsQuietsTheClientAndBindsTheDevice) {
    base::ValueDict options;
    options["origin"] = base::Value(std::string("launch"));
    MPush::initializeWithOptions(options);

    EXPECT_EQ(push->startCount, 1);
    EXPECT_EQ(push->startAppKey, tvk::umengKey());
    EXPECT_EQ(push->startLaunchOptions, options);

    sdk::NotificationAction accept{"action1_identifier", "Accept",
                                   sdk::NotificationAction::Activation::Foreground};
    sdk::NotificationAction reject{"action2_identifier", "Reject",
                                   sdk::NotificationAction::Activation::Background, true, true};
    sdk::NotificationSettings expected;
    expected.types = sdk::NotificationTypeBadge | sdk::NotificationTypeSound | sdk::NotificationTypeAlert;
    // One category, "category1", with the foreground accept action and the background reject
    // action, whose two extra flags are both true.
    expected.categories = {{"category1", {accept, reject}, {}}};
    EXPECT_EQ(push->registeredSettings(), expected);

    EXPECT_FALSE(push->logEnabled());
    EXPECT_TRUE(push->badgeClearEnabled());
    EXPECT_FALSE(push->autoAlertEnabled());

    const auto udid = tvk::mx_udid();
    ASSERT_TRUE(udid);
    // Exactly one alias call is made at start: an add of the device id under the device alias
    // type.
    ASSERT_EQ(push->aliasCalls.size(), 1u);
    EXPECT_EQ(push->aliasCalls[0],
              (FakePushClient::AliasCall{FakePushClient::AliasCall::Kind::Add, *udid, "TovikaDeviceId"}));
}

TEST_F(MPushTest, AliasAndTokenCallsReachTheClientAndFailedAnswersAreIgnored) {
    // The scripted failure answers the alias call, yet the remove and the token still reach the
    // client, so a failed answer stops nothing.
    push->scriptAliasAnswer(base::Error::make("push", 1));
    MPush::addAlias("42", tvk::kPushAliasTypeUser);
    MPush::removeAlias("42", tvk::kPushAliasTypeUser);
    MPush::registerDeviceToken(base::Bytes("\x01\x02", 2));
    // Lets any queued client calls finish before the recorded calls are checked.
    runUntilIdle();

    using Kind = FakePushClient::AliasCall::Kind;
    EXPECT_EQ(push->aliasCalls,
              (std::vector<FakePushClient::AliasCall>{{Kind::Add, "42", "TovikaUserId"},
                                                      {Kind::Remove, "42", "TovikaUserId"}}));
    EXPECT_EQ(push->deviceToken(), base::Bytes("\x01\x02", 2));
}

}  // namespace
