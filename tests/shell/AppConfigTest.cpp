/*
 * Tests that login and logout preparation drive the push alias, the member's read list, the
 * request queues and the status hub. SetUp installs a FakePushClient, so every alias add or remove
 * is recorded in push->aliasCalls in call order. The test server can hold answers, which keeps
 * requests in flight until releaseAll. Each preparation call takes a block, and the tests check
 * that it has run by the time the call returns.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "accounts/MUserStatic.h"
#include "articles/MArticle.h"
#include "core/net/ModelRequest.h"
#include "platform/sdk/Clients.h"
#include "platform/sdk/FakePushClient.h"
#include "shell/AppConfig.h"
#include "tests/support/Session.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServer.h"
#include "tests/widgets/PopupWindowFixture.h"
#include "widgets/HubHelper.h"

namespace {

using sdk::FakePushClient;
using tvk::AppConfig;
using tvk::MArticle;
using Kind = FakePushClient::AliasCall::Kind;

// Gives each member its own token built from the uid, e.g. 7 logs in with "token-7".
void logIn(int uid) { testsupport::logIn(uid, "token-" + std::to_string(uid)); }

// A window for the status overlay.
class AppConfigTest : public testsupport::PopupWindowFixture {
  protected:
    void SetUp() override {
        PopupWindowFixture::SetUp();
        // Runs after the base SetUp, so every alias call AppConfig makes during the test lands in
        // this test's push->aliasCalls.
        sdk::Clients::setPush(push);
    }

    testsupport::TestServer server;
    // The same object is handed to sdk::Clients, so the tests read its aliasCalls after each
    // preparation call.
    std::shared_ptr<FakePushClient> push = std::make_shared<FakePushClient>();
};

TEST_F(AppConfigTest, LoginBindsTheNewMembersAliasAndReadsTheirOwnLists) {
    logIn(7);
    // Member 7 marks article 301 read, so the test can check later that this stored list comes
    // back after member 8's session.
    MArticle::readArticle(301);
    ASSERT_TRUE(MArticle::didReadArticle(301));

    logIn(8);
    bool called = false;
    // The check runs inside the block, so by then the only alias call is the add for member 8,
    // with no remove for member 7.
    AppConfig::prepareForUserDidLogin([&] {
        called = true;
        EXPECT_EQ(push->aliasCalls,
                  (std::vector<FakePushClient::AliasCall>{{Kind::Add, "8", "TovikaUserId"}}));
    });
    EXPECT_TRUE(called);
    EXPECT_FALSE(MArticle::didReadArticle(301)) << "the previous member's read list was dropped";

    // Member 7 logs back in and prepares without a block, which reads 7's stored list again and
    // restores article 301.
    logIn(7);
    AppConfig::prepareForUserDidLogin();
    EXPECT_TRUE(MArticle::didReadArticle(301)) << "the member's own stored list is read again";
}

TEST_F(AppConfigTest, LogoutCancelsTheUserQueueAndRemovesTheAliasOfTheLeavingMember) {
    logIn(42);
    // Both answers are held, so both requests are still in flight when the logout happens.
    server.answer("user/held", testsupport::envelopeWith(1, "").held());
    server.answer("shared/held", testsupport::envelopeWith(1, "").held());
    tvk::MXObject owner;
    int userCompletions = 0;
    int sharedCompletions = 0;
    tvk::startModelRequest(owner, "user/held", std::nullopt, tvk::RequestQueue::User,
                           [&](const auto&, const auto&) { ++userCompletions; });
    tvk::startModelRequest(owner, "shared/held", std::nullopt, tvk::RequestQueue::Shared,
                           [&](const auto&, const auto&) { ++sharedCompletions; });
    // Waiting until the server holds each request proves both were sent before the logout cancels
    // anything.
    ASSERT_TRUE(
        runUntil([&] { return server.heldCount("user/held") == 1 && server.heldCount("shared/held") == 1; }));

    bool called = false;
    AppConfig::prepareForUserLogout([&] {
        called = true;
        // The block clears the login response, yet the remove at the next check still names 42.
        tvk::MUserStatic::instance()->setLoginResponse(nullptr);
    });
    EXPECT_TRUE(called);
    EXPECT_EQ(push->aliasCalls,
              (std::vector<FakePushClient::AliasCall>{{Kind::Remove, "42", "TovikaUserId"}}));

    // Once released, only the shared queue's request completes; runUntilIdle then drains the loop,
    // so a late user completion would still be counted.
    server.releaseAll();
    ASSERT_TRUE(runUntil([&] { return sharedCompletions == 1; }));
    runUntilIdle();
    EXPECT_EQ(userCompletions, 0);
}

TEST_F(AppConfigTest, LogoutTakesDownASpinnerWhoseRequestItCancelledButLeavesAMessage) {
    using tvk::HubHelper;
    struct Case {
        void (*show)();
        bool staysUp;
    };
    // Each case pairs a way to show the hub with whether it survives the logout: a plain spinner
    // goes, while an error message stays up.
    const Case cases[] = {
        {[] { HubHelper::show(); }, false},
        {[] { HubHelper::showErrorWithMessage("登录已过期，请重新登录"); }, true},  // the token error's own
    };
    for (const auto& c : cases) {
        logIn(42);
        c.show();
        AppConfig::prepareForUserLogout([] { tvk::MUserStatic::instance()->setLoginResponse(nullptr); });
        // Waits out the fade, so a hub being dismissed has fully gone before visibility is
        // checked.
        runFor(HubHelper::kFadeDuration);
        EXPECT_EQ(HubHelper::visibleHub() != nullptr, c.staysUp);
        // Dismisses the hub and waits a fade, so the next case starts with no hub showing.
        HubHelper::dismiss();
        runFor(HubHelper::kFadeDuration);
    }
}

}  // namespace
