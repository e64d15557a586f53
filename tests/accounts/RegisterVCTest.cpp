/*
 * UI tests of the registration screen inside the login flow, driven through LoginFlowFixture. They
 * cover opening it from the login screen, the verify-code button and its countdown, when the main
 * button is enabled, and plain registration with the WeChat choice popover. They also cover
 * binding mode after a WeChat login without an account, the licence screen, moving the form for
 * the keyboard on a small screen, and screenshots. Tests tap and fill controls, step simulated
 * time with runFor and settle, and check the scripted server's requests and the HUD text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "accounts/LicenseVC.h"
#include "accounts/LoginVC.h"
#include "accounts/RegisterTipsView.h"
#include "accounts/RegisterVC.h"
#include "platform/base/Testing.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewRenderer.h"
#include "proto/UserValues.h"
#include "tests/accounts/LoginFlowFixture.h"
#include "widgets/AppColor.h"
#include "widgets/MXPopover.h"

namespace tvk {
namespace {

using testsupport::envelopeWith;
using testsupport::loginReply;

class RegisterVCTest : public testsupport::LoginFlowFixture {
  protected:
    // Opens the flow, taps the login screen's register link and returns the screen now on top as a
    // RegisterVC, or null if that screen did not appear.
    std::shared_ptr<RegisterVC> openRegistration() {
        openFlow();
        tapText("注册账号");
        settle();
        return topAs<RegisterVC>();
    }
    // Values that pass each field's check, used wherever a test needs the main button enabled.
    void fillAll(RegisterVC& screen) {
        fill(screen.phoneField(), "13800138000");
        fill(screen.codeField(), "246810");
        fill(screen.passwordField(), "secret");
    }
    // Titles are optional; an empty string stands for no title.
    std::string codeTitle(const RegisterVC& screen) {
        return screen.codeButton()->currentTitle().value_or("");
    }
};

TEST_F(RegisterVCTest, AskingForACodeStartsTheCountdownInTheCodeButton) {
    server.answer("user/getVerifyCode", envelopeWith(1, ""));
    auto screen = openRegistration();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "注册");
    EXPECT_EQ(screen->tipsLabel()->text(), "输入手机号，点击获取验证码");
    EXPECT_EQ(screen->doneButton()->currentTitle(), "注册");
    EXPECT_TRUE(screen->accept());
    // The code button needs a full phone number: ten digits leave it disabled, eleven enable it.
    EXPECT_FALSE(screen->codeButton()->isEnabled()) << "no phone yet";

    fill(screen->phoneField(), "1380013800");
    EXPECT_FALSE(screen->codeButton()->isEnabled());
    fill(screen->phoneField(), "13800138000");
    EXPECT_TRUE(screen->codeButton()->isEnabled());
    // An enabled code button is #666666; during the countdown it is disabled and turns #cccccc.
    EXPECT_EQ(screen->codeButton()->backgroundColor(), colorWithHexString("#666666"));

    tap(screen->codeButton());
    waitUntil([&] { return hubShows(HubStyle::Success); });
    EXPECT_EQ(hubText(), "发送成功");
    const auto sent = server.requestMessages<PBUserGetVerifyCodeParams>("user/getVerifyCode").at(0);
    EXPECT_EQ(sent.phone(), "13800138000");
    EXPECT_EQ(sent.codetype(), VerifyCodeTypeRegister);
    // The countdown already shows 60 in the title when the success HUD appears.
    EXPECT_EQ(codeTitle(*screen), "重新获取(60)");
    EXPECT_FALSE(screen->codeButton()->isEnabled());
    EXPECT_EQ(screen->codeButton()->backgroundColor(), colorWithHexString("#cccccc"));

    // Each simulated second lowers the title by one: 59 after one second, 1 after 58 more, and the
    // original label after the 60th.
    runFor(1);
    EXPECT_EQ(codeTitle(*screen), "重新获取(59)");
    runFor(58);
    EXPECT_EQ(codeTitle(*screen), "重新获取(1)");
    EXPECT_FALSE(screen->codeButton()->isEnabled());
    runFor(1);
    EXPECT_EQ(codeTitle(*screen), "获取验证码");
    EXPECT_TRUE(screen->codeButton()->isEnabled()) << "the last tick frees it for a valid phone";
}

TEST_F(RegisterVCTest, ARefusedCodeShowsTheReasonAndLeavesTheButtonFree) {
    server.answer("user/getVerifyCode", envelopeWith(-5, "手机号已注册"));
    auto screen = openRegistration();
    fill(screen->phoneField(), "13800138000");
    tap(screen->codeButton());
    waitUntil([&] { return hubShows(HubStyle::Error); });
    EXPECT_EQ(hubText(), "手机号已注册");
    EXPECT_EQ(codeTitle(*screen), "获取验证码");
    // A refused request starts no countdown, so the button stays free for another try.
    EXPECT_TRUE(screen->codeButton()->isEnabled());
}

TEST_F(RegisterVCTest, TheMainButtonWaitsForEveryFieldAndTheLicenceBox) {
    auto screen = openRegistration();
    EXPECT_FALSE(screen->doneButton()->isEnabled());
    fill(screen->phoneField(), "13800138000");
    fill(screen->codeField(), "246810");
    EXPECT_FALSE(screen->doneButton()->isEnabled()) << "no password";
    fill(screen->passwordField(), "secret");
    EXPECT_TRUE(screen->doneButton()->isEnabled());
    EXPECT_EQ(screen->doneButton()->backgroundColor(), gfx::Color::orange());

    // The accept button toggles the licence box; unticking it disables the main button until it is
    // ticked again.
    tap(screen->acceptButton());
    EXPECT_FALSE(screen->accept());
    EXPECT_FALSE(screen->doneButton()->isEnabled()) << "unticked licence";
    tap(screen->acceptButton());
    EXPECT_TRUE(screen->doneButton()->isEnabled());

    // A code made only of a space counts as blank.
    fill(screen->codeField(), " ");
    EXPECT_FALSE(screen->doneButton()->isEnabled()) << "blank code";
}

TEST_F(RegisterVCTest, APlainRegistrationAsksAboutWechatFirstAndClosesTheFlow) {
    struct Case {
        const char* choice;
        bool authorises;
    };
    const Case cases[] = {{"直接注册", false}, {"授权微信", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        // Each case starts logged out, because the previous case ended with a login.
        testsupport::logOut();
        social->scriptLoginResponse(sdk::kSocialResponseSuccess, testsupport::kWechatAccount);
        server.answer("user/register", loginReply(9, "token-9"));
        const size_t before = server.requestCount("user/register");
        auto screen = openRegistration();
        fillAll(*screen);
        tap(screen->doneButton());
        settle();
        auto tips = std::dynamic_pointer_cast<RegisterTipsView>(MXPopover::instance()->view());
        ASSERT_TRUE(tips);
        // The tips popover is 7/8 of 375 points wide, i.e. 328.125.
        EXPECT_EQ(tips->frame().size.width, 375.0 * 7 / 8);
        EXPECT_EQ(server.requestCount("user/register"), before) << "nothing sent before the choice";

        tapText(c.choice);
        // Either choice sends the registration; only "授权微信" attaches the WeChat authorisation.
        waitForRequests("user/register", before + 1);
        waitUntil([&] { return MUser::currentUser() != nullptr; });
        settle();
        EXPECT_EQ(presented(), nullptr) << "the whole flow closes";
        const auto sent = server.requestMessages<PBUserRegisterParams>("user/register").back();
        EXPECT_EQ(sent.username(), "13800138000");
        EXPECT_EQ(sent.verifycode(), "246810");
        EXPECT_EQ(sent.password(), "secret");
        EXPECT_EQ(sent.has_wechatinfo(), c.authorises);
        if (c.authorises) {
            EXPECT_EQ(sent.wechatinfo().unionid(), "wx-union");
        }
        // The registered phone becomes the cached login phone.
        EXPECT_EQ(MUser::userLoginAccount(), "13800138000");
    }
}

TEST_F(RegisterVCTest, BindingModeRegistersAtOnceAndKeepsTheAuthorisationAfterAFailure) {
    social->scriptLoginResponse(sdk::kSocialResponseSuccess, testsupport::kWechatAccount);
    // This refusal makes the WeChat login open the registration screen in binding mode, with its
    // own tip and button title.
    server.answer("user/wechatAuthLogin", envelopeWith(-1, "请绑定手机号"));
    openFlow();
    tapText("微信登录");
    waitUntil([&] { return topAs<RegisterVC>() != nullptr; });
    settle();
    auto screen = topAs<RegisterVC>();
    EXPECT_EQ(screen->tipsLabel()->text(), "您是第一次授权登录，请绑定手机号");
    EXPECT_EQ(screen->doneButton()->currentTitle(), "绑定");

    server.answer("user/register", envelopeWith(-2, "验证码错误"));
    fillAll(*screen);
    tap(screen->doneButton());
    // In binding mode the main button sends at once, with no choice popover.
    EXPECT_EQ(MXPopover::instance()->view(), nullptr) << "no popup in binding mode";
    waitUntil([&] { return hubShows(HubStyle::Error); });
    EXPECT_EQ(hubText(), "验证码错误");
    EXPECT_EQ(topAs<RegisterVC>(), screen) << "the screen stays with its input";
    EXPECT_EQ(screen->codeField()->text(), "246810");
    waitForMessageToGo();

    server.answer("user/register", loginReply(5, "token-5"));
    fill(screen->codeField(), "135790");
    tap(screen->doneButton());
    waitUntil([&] { return MUser::currentUser() != nullptr; });
    EXPECT_EQ(hubText(), "绑定成功");
    settle();
    EXPECT_EQ(presented(), nullptr);
    const auto sent = server.requestMessages<PBUserRegisterParams>("user/register");
    ASSERT_EQ(sent.size(), 2u);
    // The second attempt still carries the authorisation from the WeChat login.
    EXPECT_EQ(sent[1].wechatinfo().openid(), "wx-open") << "the authorisation is kept for the retry";
}

TEST_F(RegisterVCTest, TheLicenceShowsThePackagedAgreementAndGoesBackToTheFirstScreen) {
    openRegistration();
    tapText("《软件许可及服务协议》");
    settle();
    auto licence = topAs<LicenseVC>();
    ASSERT_TRUE(licence);
    EXPECT_EQ(licence->title(), "软件许可及服务协议");
    EXPECT_NE(licence->textView()->text().find("Tovika 软件许可及服务协议"), std::string::npos);
    EXPECT_FALSE(licence->textView()->isEditable());
    // Three screens are stacked: login, registration and licence; the left bar item goes back past
    // registration to the first screen.
    EXPECT_EQ(flow()->viewControllers().size(), 3u);
    tapLeftBarItem();
    settle();
    EXPECT_EQ(flow()->viewControllers().size(), 1u);
    EXPECT_TRUE(topAs<LoginVC>()) << "not the registration screen";
}

TEST_F(RegisterVCTest, WithoutTheAgreementInThePackageTheLicenceIsEmpty) {
    // TOVIKA_RESOURCES points at an empty directory and the singletons are reset so the new path
    // is read. The agreement text is then absent, and the licence view shows an empty text.
    const auto package = home() / "package";
    std::filesystem::create_directories(package);
    ::setenv("TOVIKA_RESOURCES", package.c_str(), 1);
    base::testing::resetAll();
    EXPECT_EQ(LicenseVC::agreementText(), std::nullopt);
    auto licence = std::make_shared<LicenseVC>();
    licence->view();
    EXPECT_EQ(licence->textView()->text(), "");
    ::unsetenv("TOVIKA_RESOURCES");
    base::testing::resetAll();
}

TEST_F(RegisterVCTest, OnASmallScreenTheFormMovesUpWhileTheCodeIsTyped) {
    struct Case {
        gfx::Rect screen;
        bool moves;
    };
    // A 320×480 screen has to move the form; a 375×667 screen keeps it in place.
    const Case cases[] = {{{0, 0, 320, 480}, true}, {{0, 0, 375, 667}, false}};
    // The original bounds are restored after the loop so other tests keep the default screen.
    const gfx::Rect saved = ui::Screen::main().bounds();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.height());
        ui::Screen::main().setBounds(c.screen);
        window().setFrame(c.screen);
        auto screen = openRegistration();
        const double restingY = screen->view()->frame().origin.y;

        // From the phone field to the code field, the keyboard staying up.
        fill(screen->phoneField(), "13800138000");
        settle();
        EXPECT_EQ(screen->view()->frame().origin.y, restingY);
        // On the small screen the keyboard covers the code field: it takes the focus as Tab gives it.
        screen->codeField()->becomeFirstResponder();
        settle();
        const double keyboardTop = ui::Keyboard::frame().minY();
        const double buttonBottom =
            screen->doneButton()->convertRectToView(screen->doneButton()->bounds(), nullptr).maxY();
        if (c.moves) {
            // On the small screen the form moves just enough to leave the main button's bottom 10
            // points above the keyboard's top.
            EXPECT_EQ(buttonBottom + 10, keyboardTop) << "the main button just clears the keyboard";
        } else {
            EXPECT_EQ(screen->view()->frame().origin.y, restingY);
            EXPECT_LT(buttonBottom, keyboardTop);
        }

        // The phone field went under the bar; the password field still shows.
        tap(screen->passwordField());
        settle();
        EXPECT_EQ(screen->view()->frame().origin.y, restingY) << "only the code field moves the form";
        screen->codeField()->becomeFirstResponder();
        settle();
        // A tap above the keyboard and away from the fields hides the keyboard, and the form
        // returns to rest.
        driver().tapAt({5, keyboardTop - 20});
        settle();
        EXPECT_FALSE(ui::Keyboard::isVisible());
        EXPECT_EQ(screen->view()->frame().origin.y, restingY);
        // Closes the flow before the next case opens a fresh one.
        flow()->dismissViewController(false);
        settle();
    }
    ui::Screen::main().setBounds(saved);
    window().setFrame(saved);
}

TEST_F(RegisterVCTest, DrawsRegistrationTipsAndLicence) {
    auto screen = openRegistration();
    fill(screen->phoneField(), "13800138000");
    fill(screen->codeField(), "246810");
    settle();
    EXPECT_TRUE(ui::writeScreenshot(window(), "accounts-register-keyboard"));
    fill(screen->passwordField(), "secret");
    // This tap is away from every field, so this screenshot is taken without the keyboard showing.
    driver().tapAt({300, 600});
    settle();
    EXPECT_TRUE(ui::writeScreenshot(window(), "accounts-register"));
    tap(screen->doneButton());
    settle();
    EXPECT_TRUE(ui::writeScreenshot(window(), "accounts-register-tips"));
    // Dismisses the tips popover so the licence link can be tapped.
    MXPopover::dismiss();
    settle();
    tapText("《软件许可及服务协议》");
    settle();
    EXPECT_TRUE(ui::writeScreenshot(window(), "accounts-licence"));
}

}  // namespace
}  // namespace tvk
