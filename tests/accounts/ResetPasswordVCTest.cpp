/*
 * Drives the password-reset screen through the shared login-flow fixture. Each test opens the flow
 * and reaches the reset or registration screen by tapping its link text, then fills fields and
 * taps buttons while a scripted server answers the verify-code and reset requests. The tests check
 * the main button's enabling rule, and that a failed reset stays on the screen while a successful
 * one returns to the login screen without logging anyone in. They also check that one verify-code
 * countdown, and one code request still on its way, hold across the reset and registration screens
 * and across a dismissed and reopened flow. The last test renders the screen to a named
 * screenshot.
 */
#include <gtest/gtest.h>

#include "accounts/LoginVC.h"
#include "accounts/MUserStatic.h"
#include "accounts/RegisterVC.h"
#include "accounts/ResetPasswordVC.h"
#include "platform/ui/ViewRenderer.h"
#include "proto/UserValues.h"
#include "tests/accounts/LoginFlowFixture.h"

namespace tvk {
namespace {

using testsupport::envelopeWith;

class ResetPasswordVCTest : public testsupport::LoginFlowFixture {
  protected:
    // Opens the flow only when nothing is presented yet, so this can be called again after a flow
    // was dismissed. It settles before casting the top screen, which is null if the tap led
    // elsewhere.
    std::shared_ptr<ResetPasswordVC> openReset() {
        if (!presented()) openFlow();
        tapText("忘记密码？");
        settle();
        return topAs<ResetPasswordVC>();
    }
    std::shared_ptr<RegisterVC> openRegistration() {
        if (!presented()) openFlow();
        tapText("注册账号");
        settle();
        return topAs<RegisterVC>();
    }
    // Gives an empty string when the button has no current title, so comparisons fail instead of
    // throwing.
    std::string codeTitle(const VerifyCodeFormVC& screen) {
        return screen.codeButton()->currentTitle().value_or("");
    }
};

TEST_F(ResetPasswordVCTest, TheMainButtonWaitsForAMobileNumberAPasswordAndACode) {
    struct Case {
        const char* phone;
        const char* password;
        const char* code;
        bool enabled;
    };
    // Each disabled row breaks one input: a ten-digit phone, an empty password, or a code made
    // only of spaces. The first row has all three and enables the button.
    const Case cases[] = {
        {"13800138000", "newpass", "1234", true},
        {"1380013800", "newpass", "1234", false},
        {"13800138000", "", "1234", false},
        {"13800138000", "newpass", "  ", false},
    };
    auto screen = openReset();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "重置密码");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.phone) + "/" + c.password + "/" + c.code);
        fill(screen->phoneField(), c.phone);
        fill(screen->passwordField(), c.password);
        fill(screen->codeField(), c.code);
        EXPECT_EQ(screen->doneButton()->isEnabled(), c.enabled);
    }
}

TEST_F(ResetPasswordVCTest, AResetGoesBackToTheLoginScreenAndAFailureStays) {
    // The code request succeeds while the first reset answer fails with a message, so the failure
    // path runs before the success path.
    server.answer("user/getVerifyCode", envelopeWith(1, ""));
    server.answer("user/resetPassword", envelopeWith(-7, "验证码已过期"));
    // A cached account number that differs from the typed one shows which number the login screen
    // keeps after the reset.
    MUserStatic::instance()->cacheUserLoginAccount("13900139000");
    auto screen = openReset();
    fill(screen->phoneField(), "13800138000");
    tap(screen->codeButton());
    waitUntil([&] { return hubShows(HubStyle::Success); });
    EXPECT_EQ(server.requestMessages<PBUserGetVerifyCodeParams>("user/getVerifyCode").at(0).codetype(),
              VerifyCodeTypeResetPassword);
    // Lets the success message go so later hub checks see only the reset's own message.
    waitForMessageToGo();
    fill(screen->codeField(), "1234");
    fill(screen->passwordField(), "newpass");

    tap(screen->doneButton());
    waitUntil([&] { return hubShows(HubStyle::Error); });
    EXPECT_EQ(hubText(), "验证码已过期");
    // Same pointer, so the failed reset neither popped nor replaced the screen.
    EXPECT_EQ(topAs<ResetPasswordVC>(), screen);
    waitForMessageToGo();

    // A new answer lets the same screen retry with the fields it still holds.
    server.answer("user/resetPassword", envelopeWith(1, ""));
    tap(screen->doneButton());
    waitUntil([&] { return hubShows(HubStyle::Success); });
    EXPECT_EQ(hubText(), "重设密码成功");
    settle();
    auto login = topAs<LoginVC>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->phoneField()->text(), "13900139000") << "the login screen shows its phone as before";
    // back() reads the second, successful request.
    const auto sent = server.requestMessages<PBUserResetPasswordParams>("user/resetPassword").back();
    EXPECT_EQ(sent.phone(), "13800138000");
    EXPECT_EQ(sent.npassword(), "newpass");
    EXPECT_EQ(sent.verifycode(), "1234");
    EXPECT_EQ(MUser::currentUser(), nullptr) << "a reset logs nobody in";
}

TEST_F(ResetPasswordVCTest, OneCountdownRunsAcrossScreensAndAReopenedFlow) {
    server.answer("user/getVerifyCode", envelopeWith(1, ""));
    auto reset = openReset();
    fill(reset->phoneField(), "13800138000");
    tap(reset->codeButton());
    waitUntil([&] { return hubShows(HubStyle::Success); });
    waitForMessageToGo();
    // Back to the login screen; the countdown started by the code request keeps running.
    tapLeftBarItem();
    settle();

    // Registration, opened a few seconds into the countdown.
    auto registration = openRegistration();
    fill(registration->phoneField(), "13600136000");
    // The new screen's button is already disabled by the running countdown, though its title stays
    // idle until the next tick a second later.
    EXPECT_FALSE(registration->codeButton()->isEnabled());
    EXPECT_EQ(codeTitle(*registration), "获取验证码");
    runFor(1);
    EXPECT_TRUE(codeTitle(*registration).starts_with("重新获取(")) << codeTitle(*registration);
    EXPECT_FALSE(registration->codeButton()->isEnabled());
    // A tap on the disabled button sends nothing, so the count stays one.
    tap(registration->codeButton());
    EXPECT_EQ(server.requestCount("user/getVerifyCode"), 1u);

    // A new flow still waits for the same countdown.
    flow()->dismissViewController(false);
    settle();
    auto again = openReset();
    fill(again->phoneField(), "13800138000");
    EXPECT_FALSE(again->codeButton()->isEnabled());
    // Sixty more seconds on top of those already run end the countdown, giving back the idle title
    // and an enabled button without a second request.
    runFor(60);
    EXPECT_EQ(codeTitle(*again), "获取验证码");
    EXPECT_TRUE(again->codeButton()->isEnabled());
    EXPECT_EQ(server.requestCount("user/getVerifyCode"), 1u);
}

TEST_F(ResetPasswordVCTest, ACodeRequestOnItsWayKeepsEveryCodeButtonDisabled) {
    // held() keeps the answer back until releaseAll, so the request stays on its way.
    server.answer("user/getVerifyCode", envelopeWith(1, "").held());
    auto reset = openReset();
    fill(reset->phoneField(), "13800138000");
    tap(reset->codeButton());
    waitForRequests("user/getVerifyCode", 1);
    EXPECT_FALSE(reset->codeButton()->isEnabled());

    // The flow closes under the spinner (a caller dismisses it) and opens again before the answer.
    flow()->dismissViewController(false);
    // Removes the spinner the request put up, as a dismissing caller would.
    HubHelper::dismiss();
    settle();
    auto registration = openRegistration();
    fill(registration->phoneField(), "13600136000");
    EXPECT_FALSE(registration->codeButton()->isEnabled()) << "a request is still on its way";
    tap(registration->codeButton());
    // A short run gives any wrongly sent request time to reach the server before the count is
    // read.
    runFor(0.1);
    EXPECT_EQ(server.requestCount("user/getVerifyCode"), 1u);

    server.releaseAll();
    // Only after the answer arrives does the countdown start and reach the newly opened screen.
    waitUntil([&] { return codeTitle(*registration).starts_with("重新获取("); });
    EXPECT_FALSE(registration->codeButton()->isEnabled());
    // 61 seconds covers the whole sixty-second countdown after its first tick.
    runFor(61);
    EXPECT_TRUE(registration->codeButton()->isEnabled());
    EXPECT_EQ(server.requestCount("user/getVerifyCode"), 1u);
}

TEST_F(ResetPasswordVCTest, DrawsTheResetScreen) {
    auto screen = openReset();
    fill(screen->phoneField(), "13800138000");
    fill(screen->codeField(), "1234");
    fill(screen->passwordField(), "newpass");
    driver().tapAt({300, 600});
    settle();
    EXPECT_TRUE(ui::writeScreenshot(window(), "accounts-reset-password"));
}

}  // namespace
}  // namespace tvk
