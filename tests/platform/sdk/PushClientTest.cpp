/*
 * Tests the push clients. The local client keeps what the app registered and answers alias add and
 * remove requests on a later loop turn, holding one alias per type. The fake records start,
 * received notifications, click reports and alias calls, and answers alias calls with a scripted
 * error or none. AliasAnswer captures one completion so a test can see whether an answer came and
 * what error it carried.
 */
#include <optional>

#include "platform/sdk/FakePushClient.h"
#include "platform/sdk/LocalPushClient.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace sdk;

class PushClientTest : public testsupport::TestEnvironment {
  protected:
    // Records the answer of one alias request; nothing until it arrives.
    struct AliasAnswer {
        bool arrived = false;
        std::optional<base::Error> error;
        // The lambda captures this, so the AliasAnswer must outlive the loop run that answers it.
        // Here each one is a test local that lives to the end of the test.
        PushClient::AliasCompletion completion() {
            return [this](std::optional<base::Error> e) {
                arrived = true;
                error = std::move(e);
            };
        }
    };
};

TEST_F(PushClientTest, KeepsWhatTheAppRegistered) {
    LocalPushClient client;
    NotificationCategory category{
        "category",
        {{"first", "First", NotificationAction::Activation::Foreground},
         {"second", "Second", NotificationAction::Activation::Background, true, true}},
        {}};
    // The notification types are bit flags, combined with OR.
    NotificationSettings settings{NotificationTypeBadge | NotificationTypeSound | NotificationTypeAlert,
                                  {category}};

    client.start("key", {});
    client.registerForRemoteNotifications(settings);
    // The token is built with an explicit length, so all three bytes are kept rather than read as
    // a C string.
    client.registerDeviceToken(std::string("\x01\x00\xff", 3));
    client.setLogEnabled(false);
    client.setBadgeClearEnabled(true);
    client.setAutoAlertEnabled(false);

    EXPECT_TRUE(client.isStarted());
    EXPECT_EQ(client.registeredSettings(), settings);
    EXPECT_EQ(client.deviceToken(), std::string("\x01\x00\xff", 3));
    EXPECT_FALSE(client.logEnabled());
    EXPECT_TRUE(client.badgeClearEnabled());
    EXPECT_FALSE(client.autoAlertEnabled());
}

TEST_F(PushClientTest, LocalAliasesAnswerLaterOnePerType) {
    LocalPushClient client;
    AliasAnswer device, first, second;

    client.addAlias("DEVICE", "DeviceType", device.completion());
    client.addAlias("1", "UserType", first.completion());
    // A second UserType alias replaces the first, so the map ends as DeviceType to "DEVICE" and
    // UserType to "2". All three completions still run.
    client.addAlias("2", "UserType", second.completion());
    EXPECT_FALSE(device.arrived || first.arrived || second.arrived);

    runUntilIdle();
    EXPECT_TRUE(device.arrived && first.arrived && second.arrived);
    EXPECT_FALSE(second.error);
    EXPECT_EQ(client.aliasesByType(),
              (std::map<std::string, std::string>{{"DeviceType", "DEVICE"}, {"UserType", "2"}}));
}

TEST_F(PushClientTest, LocalRemovalOfAnAliasThatIsNotBoundFails) {
    LocalPushClient client;
    // The setup add passes no completion.
    client.addAlias("2", "UserType", nullptr);
    AliasAnswer other, bound, again;

    // "1" was never bound, so its removal fails. Removing "2" succeeds. The repeat removal of "2"
    // fails because it is already gone, which leaves the map empty.
    client.removeAlias("1", "UserType", other.completion());
    client.removeAlias("2", "UserType", bound.completion());
    client.removeAlias("2", "UserType", again.completion());
    runUntilIdle();

    EXPECT_TRUE(other.error.has_value());
    EXPECT_FALSE(bound.error.has_value());
    EXPECT_TRUE(again.error.has_value());
    EXPECT_TRUE(client.aliasesByType().empty());
}

TEST_F(PushClientTest, FakeRecordsCallsAndAnswersAsScripted) {
    FakePushClient client;
    base::ValueDict options{{std::string("launch"), base::Value(std::string("remote"))}};
    base::ValueDict payload{{std::string("aid"), base::Value(int64_t(7))}};
    client.start("key", options);
    client.receiveRemoteNotification(payload);
    client.sendClickReport(payload);
    AliasAnswer ok, failed;

    client.addAlias("1", "UserType", ok.completion());
    // The scripted error is given after the add, which is answered without an error. The remove
    // that follows gets that error.
    client.scriptAliasAnswer(base::Error::make("push", 3));
    client.removeAlias("1", "UserType", failed.completion());
    // Alias answers wait for the loop, even on the fake.
    EXPECT_FALSE(ok.arrived);
    runUntilIdle();

    EXPECT_EQ(client.startCount, 1);
    EXPECT_EQ(client.startAppKey, "key");
    EXPECT_EQ(client.startLaunchOptions, options);
    EXPECT_TRUE(client.isStarted());
    EXPECT_EQ(client.received, std::vector{payload});
    EXPECT_EQ(client.clickReports, std::vector{payload});
    using Call = FakePushClient::AliasCall;
    // Each alias call is logged with its kind, alias and type, in call order.
    EXPECT_EQ(client.aliasCalls,
              (std::vector<Call>{{Call::Kind::Add, "1", "UserType"}, {Call::Kind::Remove, "1", "UserType"}}));
    EXPECT_TRUE(ok.arrived);
    EXPECT_FALSE(ok.error);
    EXPECT_EQ(failed.error, base::Error::make("push", 3));
}

}  // namespace
