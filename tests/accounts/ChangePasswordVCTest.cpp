/*
 * Tests the change-password screen as the settings screen pushes it for a logged-in member. It
 * covers when the done button is enabled, a mismatched repetition refused without sending, a
 * server refusal shown with its reason, and a successful change that logs the member out. Setup
 * logs in member 42, presents a navigation controller over the home screen with a plain settings
 * controller as root, and pushes the change screen onto it. A notification observer counts logouts
 * for as long as the fixture lives.
 */
#include <gtest/gtest.h>

#include "accounts/ChangePasswordVC.h"
#include "accounts/MUserStatic.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/accounts/LoginFlowFixture.h"

namespace tvk {
namespace {

using testsupport::envelopeWith;

// The settings screen pushes the change screen for a logged-in member.
class ChangePasswordVCTest : public testsupport::LoginFlowFixture {
  protected:
    // Each test starts with the screen already pushed and settled.
    void SetUp() override {
        LoginFlowFixture::SetUp();
        testsupport::logIn(42, "token-42");
        settings_ = std::make_shared<ui::ViewController>();
        auto navigation = ui::NavigationController::make(settings_);
        home_->presentViewController(navigation, false);
        screen_ = std::make_shared<ChangePasswordVC>();
        navigation->pushViewController(screen_, false);
        settle();
    }
    void TearDown() override {
        screen_.reset();
        settings_.reset();
        LoginFlowFixture::TearDown();
    }
    void fillAll(const char* oldPassword, const char* newPassword, const char* repeated) {
        fill(screen_->oField(), oldPassword);
        fill(screen_->nField(), newPassword);
        fill(screen_->rnField(), repeated);
    }

    std::shared_ptr<ui::ViewController> settings_;
    std::shared_ptr<ChangePasswordVC> screen_;
    int logouts = 0;
    // Declared after logouts, so the counter is initialised before the observer is registered. The
    // observation lasts as long as the fixture, so only this test's logouts are counted.
    base::Observation logoutObservation = base::NotificationCenter::defaultCenter().addObserver(
        kUserDidLogoutNotificationKey, nullptr, [this](const base::Notification&) { ++logouts; });
};

TEST_F(ChangePasswordVCTest, TheMainButtonWaitsForAllThreePasswords) {
    struct Case {
        const char* oldPassword;
        const char* newPassword;
        const char* repeated;
        bool enabled;
    };
    // A new password of a single space counts as missing.
    const Case cases[] = {
        {"old", "new", "new", true},
        {"", "new", "new", false},
        {"old", " ", "new", false},
        {"old", "new", "", false},
        // Different texts still enable it: the check comes on the tap.
        {"old", "new", "newer", true},
    };
    EXPECT_EQ(screen_->title(), "修改密码");
    EXPECT_FALSE(screen_->doneButton()->isEnabled());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.oldPassword) + "/" + c.newPassword + "/" + c.repeated);
        fillAll(c.oldPassword, c.newPassword, c.repeated);
        EXPECT_EQ(screen_->doneButton()->isEnabled(), c.enabled);
    }
}

TEST_F(ChangePasswordVCTest, ADifferentRepetitionSendsNothing) {
    fillAll("old-pass", "new-pass", "new-pasS");
    tap(screen_->doneButton());
    EXPECT_TRUE(hubShows(HubStyle::Error));
    EXPECT_EQ(hubText(), "两次输入的新密码不一样");
    // Waits a second so that a late request would still be caught.
    runFor(1);
    EXPECT_EQ(server.totalRequestCount(), 0u);
}

TEST_F(ChangePasswordVCTest, AWrongOldPasswordShowsTheServersMessageAndKeepsTheMember) {
    server.answer("user/changePassword", envelopeWith(-6, "旧密码错误"));
    fillAll("wrong", "new-pass", "new-pass");
    tap(screen_->doneButton());
    waitUntil([&] { return hubShows(HubStyle::Error); });
    EXPECT_EQ(hubText(), "旧密码错误");
    ASSERT_NE(MUser::currentUser(), nullptr);
    EXPECT_EQ(logouts, 0);
    // The typed old password stays in its field for another try.
    EXPECT_EQ(screen_->oField()->text(), "wrong");
}

TEST_F(ChangePasswordVCTest, ASuccessfulChangeLogsOut) {
    server.answer("user/changePassword", envelopeWith(1, ""));
    fillAll("old-pass", "new-pass", "new-pass");
    tap(screen_->doneButton());
    // The logout notification comes after the answer arrives, so the test waits for it.
    waitUntil([&] { return logouts > 0; });
    EXPECT_TRUE(hubShows(HubStyle::Success));
    EXPECT_EQ(hubText(), "修改密码成功");
    EXPECT_EQ(MUser::currentUser(), nullptr);
    // A successful change clears both the current member and the cached login response.
    EXPECT_EQ(MUserStatic::instance()->loginResponse(), nullptr);
    const auto sent = server.requestMessages<PBUserChangePasswordParams>("user/changePassword").at(0);
    EXPECT_EQ(sent.logininfo().uid(), 42);
    EXPECT_EQ(sent.logininfo().token(), "token-42");
    EXPECT_EQ(sent.opassword(), "old-pass");
    EXPECT_EQ(sent.npassword(), "new-pass");
}

TEST_F(ChangePasswordVCTest, DrawsTheChangeScreen) {
    fillAll("old-pass", "new-pass", "new-pass");
    driver().tapAt({300, 600});
    settle();
    EXPECT_TRUE(ui::writeScreenshot(window(), "accounts-change-password"));
}

}  // namespace
}  // namespace tvk
