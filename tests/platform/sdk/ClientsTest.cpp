/*
 * Tests the shared registry of push, analytics, social and ad clients. It serves local clients by
 * default and returns whatever setPush, setAnalytics, setSocial or setAds installs. Installing
 * nullptr puts a local client back. base::testing::resetAll replaces every client with a new local
 * one, so state held by an earlier client is gone. The fixture holds one fake of each kind as a
 * shared pointer, ready for installFakes.
 */
#include "platform/base/Testing.h"
#include "platform/sdk/Clients.h"
#include "platform/sdk/FakeAdClient.h"
#include "platform/sdk/FakeAnalyticsClient.h"
#include "platform/sdk/FakePushClient.h"
#include "platform/sdk/FakeSocialClient.h"
#include "platform/sdk/LocalAdClient.h"
#include "platform/sdk/LocalAnalyticsClient.h"
#include "platform/sdk/LocalPushClient.h"
#include "platform/sdk/LocalSocialClient.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace sdk;

class ClientsTest : public testsupport::TestEnvironment {
  protected:
    // dynamic_pointer_cast checks the concrete type of each client. A null client would also make
    // this false.
    static bool allLocal() {
        return std::dynamic_pointer_cast<LocalPushClient>(Clients::push()) &&
               std::dynamic_pointer_cast<LocalAnalyticsClient>(Clients::analytics()) &&
               std::dynamic_pointer_cast<LocalSocialClient>(Clients::social()) &&
               std::dynamic_pointer_cast<LocalAdClient>(Clients::ads());
    }
    void installFakes() {
        Clients::setPush(push);
        Clients::setAnalytics(analytics);
        Clients::setSocial(social);
        Clients::setAds(ads);
    }

    std::shared_ptr<FakePushClient> push = std::make_shared<FakePushClient>();
    std::shared_ptr<FakeAnalyticsClient> analytics = std::make_shared<FakeAnalyticsClient>();
    std::shared_ptr<FakeSocialClient> social = std::make_shared<FakeSocialClient>();
    std::shared_ptr<FakeAdClient> ads = std::make_shared<FakeAdClient>();
};

TEST_F(ClientsTest, LocalClientsUntilOthersAreInstalled) {
    EXPECT_TRUE(allLocal());
    // Repeated calls give the same local instance, not a new one each time.
    EXPECT_EQ(Clients::push(), Clients::push());

    installFakes();
    EXPECT_EQ(Clients::push(), push);
    EXPECT_EQ(Clients::analytics(), analytics);
    EXPECT_EQ(Clients::social(), social);
    EXPECT_EQ(Clients::ads(), ads);
}

TEST_F(ClientsTest, ResetPutsFreshLocalClientsBack) {
    // The app key goes on the old local social client. After reset, hasAppKey is false, which
    // shows a new local client was made rather than the old one restored.
    Clients::social()->setAppKey("key");
    installFakes();

    base::testing::resetAll();

    EXPECT_TRUE(allLocal());
    EXPECT_FALSE(Clients::social()->hasAppKey());
}

TEST_F(ClientsTest, InstallingNothingPutsTheLocalClientBack) {
    installFakes();
    // Setting nullptr puts a local client back in place of each fake.
    Clients::setPush(nullptr);
    Clients::setAnalytics(nullptr);
    Clients::setSocial(nullptr);
    Clients::setAds(nullptr);
    EXPECT_TRUE(allLocal());
}

}  // namespace
