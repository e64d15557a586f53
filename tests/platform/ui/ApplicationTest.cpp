/*
 * Checks that the application delegate receives remote-notification callbacks only through the run
 * loop, never inside the delivering call. It also checks that a device token delivered before the
 * app registers for remote notifications is not passed on.
 */
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "tests/support/TestEnvironment.h"

namespace {

class Delegate : public ui::ApplicationDelegate {
  public:
    void didRegisterForRemoteNotificationsWithDeviceToken(const base::Bytes& token) override {
        // The raw token bytes are appended as they are, so a token with bytes such as 0x01 and
        // 0xff comes through unchanged.
        heard.push_back("token " + token);
    }
    void didReceiveRemoteNotification(const base::ValueDict& userInfo) override {
        // Reads the "aid" entry of the payload as text. The test's payload always carries it.
        heard.push_back("notification " + *userInfo.at(std::string("aid")).text());
    }
    std::vector<std::string> heard;
};

using ApplicationTest = testsupport::TestEnvironment;

TEST_F(ApplicationTest, RemoteNotificationCallbacksReachTheDelegateLater) {
    auto& app = ui::Application::shared();
    auto delegate = std::make_shared<Delegate>();
    app.setDelegate(delegate);

    app.deliverDeviceToken("early");
    runUntilIdle();
    // Even after the loop runs, a token delivered before registration never arrives.
    EXPECT_TRUE(delegate->heard.empty()) << "no token before the app registers";

    app.registerForRemoteNotifications();
    app.deliverDeviceToken(std::string("\x01\xff", 2));
    app.deliverRemoteNotification({{std::string("aid"), base::Value(std::string("42"))}});
    EXPECT_TRUE(delegate->heard.empty()) << "never inside the call";
    runUntilIdle();
    EXPECT_EQ(delegate->heard,
              (std::vector<std::string>{"token " + std::string("\x01\xff", 2), "notification 42"}));
}

}  // namespace
