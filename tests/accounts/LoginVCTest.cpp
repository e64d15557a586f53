/*
 * Drives the login screen through the fixture's helpers (openFlow, fill, tap, settle) against a
 * scripted test server and checks both what the member sees and what gets sent. Each test opens
 * its own flow. The server answers a path as set with server.answer, and a held() reply waits for
 * releaseAll, so a test can inspect the in-flight state (spinner, request count) before the answer
 * lands. A login-notification observer counts finished logins, which lets tests tell a completed
 * login from one that was refused or dropped.
 */
#include <gtest/gtest.h>

#include "accounts/LoginVC.h"
#include "accounts/MUserStatic.h"
#include "accounts/RegisterVC.h"
#include "accounts/ResetPasswordVC.h"
#include "platform/base/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/accounts/LoginFlowFixture.h"

namespace tvk {
namespace {

using testsupport::envelopeWith;
using testsupport::loginReply;

class LoginVCTest : public testsupport::LoginFlowFixture {
  protected:
    // Tests assert this before use, because another screen can be on top of the flow after
    // navigation.
    std::shared_ptr<LoginVC> login() const { return topAs<LoginVC>(); }

    // Declared before the observation so the counter is initialised before the observer that
    // increments it is registered, since members initialise in declaration order.
    int logins = 0;
    // Registered when the fixture is built, before the test body runs. It stays registered for the
    // fixture's lifetime, so every login in the test is counted.
    base::Observation loginObservation = base::NotificationCenter::defaultCenter().addObserver(
        kUserDidLoginNotificationKey, nullptr, [this](const base::Notification&) { ++logins; });
};

TEST_F(LoginVCTest, TheFlowOpensOnTheLoginScreenWithTheLastPhone) {
    // Cached before the flow opens, so the screen can prefill the phone field from the last
    // account.
    MUserStatic::instance()->cacheUserLoginAccount("13800138000");
    auto flow = openFlow();
    ASSERT_TRUE(login());
    EXPECT_EQ(flow->viewControllers().size(), 1u);
    EXPECT_EQ(login()->title(), "登录");
    EXPECT_EQ(login()->phoneField()->text(), "13800138000");
    // Only the phone is filled at this point, so the button must stay off.
    EXPECT_FALSE(login()->loginButton()->isEnabled()) << "no password yet";

    // The flow's bar: opaque, no hairline, dark 18 pt titles, "取消" on the left.
    auto& bar = flow->navigationBar();
    EXPECT_FALSE(bar.isTranslucent());
    EXPECT_TRUE(bar.isHairlineHidden());
    EXPECT_EQ(bar.titleTextAttributes().font, gfx::Font::systemFont(18));
    auto cancel =
        std::dynamic_pointer_cast<ui::Button>(login()->navigationItem().leftBarButtonItem()->customView());
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->currentTitle(), "取消");
    EXPECT_EQ(cancel->frame(), (gfx::Rect{0, 0, 40, 44}));
}

TEST_F(LoginVCTest, TheLoginButtonWaitsForAMobileNumberAndAPassword) {
    struct Case {
        const char* phone;
        const char* password;
        bool enabled;
    };
    // Three rows reject a phone by length or prefix, two reject a blank password, and two pass.
    // The whitespace-only password counts as blank.
    const Case cases[] = {
        {"1380013800", "secret", false},                                   // ten digits
        {"138001380001", "secret", false},                                 // twelve
        {"15400138000", "secret", false},                                  // no mainland mobile prefix
        {"13800138000", "", false},        {"13800138000", "   ", false},  // blank
        {"13800138000", "secret", true},   {"18900138000", "x", true},
    };
    openFlow();
    // Each row overwrites the same two fields on one screen, so the button state is judged only on
    // that row's input. The colour check ties the enabled state to orange and the disabled state
    // to light gray.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.phone) + " / '" + c.password + "'");
        fill(login()->phoneField(), c.phone);
        fill(login()->passwordField(), c.password);
        ui::Button* button = login()->loginButton();
        EXPECT_EQ(button->isEnabled(), c.enabled);
        EXPECT_EQ(button->backgroundColor(), c.enabled ? gfx::Color::orange() : gfx::Color::lightGray());
    }
}

TEST_F(LoginVCTest, APhoneLoginClosesTheWholeFlowEvenAfterVisitingRegistration) {
    // The reply is held so that the spinner can be checked while the request is still outstanding.
    server.answer("user/login", loginReply(42, "token-42").held());
    openFlow();
    // Registration, the licence, and back to the first screen.
    tapText("注册账号");
    settle();
    ASSERT_TRUE(topAs<RegisterVC>());
    tapText("《软件许可及服务协议》");
    settle();
    tapLeftBarItem();
    settle();
    ASSERT_TRUE(login());

    fill(login()->phoneField(), "13800138000");
    fill(login()->passwordField(), "secret");
    tap(login()->loginButton());
    // The test waits for the request to reach the server first, so the spinner assertion is not
    // racing the tap.
    waitForRequests("user/login", 1);
    EXPECT_TRUE(hubShows(HubStyle::Spinner));
    server.releaseAll();
    // The member being set marks the answer as handled, and settle lets the dismissal finish
    // before presented() is read.
    waitUntil([&] { return MUser::currentUser() != nullptr; });
    settle();

    // Registration was pushed and popped earlier, yet the test expects nothing left presented
    // rather than a stray screen.
    EXPECT_EQ(presented(), nullptr) << "the flow is dismissed as a whole";
    EXPECT_FALSE(hubShows(HubStyle::Spinner));
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(MUser::currentUser()->uid(), 42);
    EXPECT_EQ(MUser::userLoginAccount(), "13800138000");
    // at(0) throws if no login request was recorded, which fails the test instead of reading
    // garbage.
    const auto sent = server.requestMessages<PBUserLoginParams>("user/login").at(0);
    EXPECT_EQ(sent.username(), "13800138000");
    EXPECT_EQ(sent.password(), "secret");
}

TEST_F(LoginVCTest, AServerRefusalShowsItsMessageAndTheFlowStaysWithTheInput) {
    // A non-success code with a message. The test expects that message shown verbatim in an Info
    // hub.
    server.answer("user/login", envelopeWith(-3, "密码错误"));
    openFlow();
    fill(login()->phoneField(), "13800138000");
    fill(login()->passwordField(), "wrong");
    tap(login()->loginButton());
    waitUntil([&] { return hubShows(HubStyle::Info); });
    EXPECT_EQ(hubText(), "密码错误");
    settle();
    EXPECT_TRUE(presented());
    EXPECT_TRUE(login());
    EXPECT_EQ(login()->phoneField()->text(), "13800138000");
    EXPECT_EQ(login()->passwordField()->text(), "wrong");
    EXPECT_EQ(MUser::currentUser(), nullptr);
    EXPECT_EQ(logins, 0);
}

// With the server out of reach the member reads what happened, not the name of an error domain.
TEST_F(LoginVCTest, AnUnreachableServerIsToldInASentence) {
    // Its base URL points at a port nothing listens on, so the request fails to connect rather
    // than getting an answer.
    testsupport::ClosedPort closed;
    // Before the first call reads the API base; the fixture's server puts the variable back.
    ::setenv("TOVIKA_API_BASE_URL", closed.baseUrl().c_str(), 1);
    openFlow();
    fill(login()->phoneField(), "13800138000");
    fill(login()->passwordField(), "secret");
    tap(login()->loginButton());
    waitUntil([&] { return hubShows(HubStyle::Info); });
    EXPECT_EQ(hubText(), "无法连接服务器，请稍后再试");
    settle();
    EXPECT_TRUE(login()) << "the flow stays open";
    EXPECT_EQ(login()->passwordField()->text(), "secret");
    EXPECT_EQ(logins, 0);
}

// With no network found before sending, the login shows the one sentence every screen gives an error without
// a reason.
TEST_F(LoginVCTest, WithoutANetworkTheLoginSaysSo) {
    openFlow();
    fill(login()->phoneField(), "13800138000");
    fill(login()->passwordField(), "secret");
    // The override is applied after the fields are filled and before the tap, so the check happens
    // at send time. It is scoped to end with the test.
    net::ScopedReachabilityOverride offline(false);
    tap(login()->loginButton());
    waitUntil([&] { return hubShows(HubStyle::Info); });
    EXPECT_EQ(hubText(), "网络异常，请稍后再试");
    // No request reached the server, which shows the reachability check comes before sending.
    EXPECT_EQ(server.requestCount("user/login"), 0u);
}

TEST_F(LoginVCTest, OnlyTheServersMinusOneAfterWechatOpensThePhoneBinding) {
    struct Case {
        const char* what;
        testsupport::Reply reply;
        bool binds;
        const char* message;
    };
    // Only a real -1 answer should open binding. The last row has a success code with a payload
    // that does not parse, and it must end in the generic server message rather than binding.
    const Case cases[] = {
        {"no phone bound yet", envelopeWith(-1, "请绑定手机号"), true, ""},
        {"another server error", envelopeWith(-2, "微信帐号已冻结"), false, "微信帐号已冻结"},
        // A broken answer carries -1 as well, from the parse step.
        {"answer that is no message", envelopeWith(1, "", std::string("\xff\xff\xff", 3)), false,
         "服务器异常，请稍后再试"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rescripted on every pass so that each tap gets a successful authorisation for the test
        // account.
        social->scriptLoginResponse(sdk::kSocialResponseSuccess, testsupport::kWechatAccount);
        server.answer("user/wechatAuthLogin", c.reply.held());
        auto flow = openFlow();
        // Request counts accumulate across the loop, so the wait is measured from this pass's
        // starting count.
        const size_t before = server.requestCount("user/wechatAuthLogin");
        tapText("微信登录");
        waitForRequests("user/wechatAuthLogin", before + 1);
        // Read while the reply is still held, so the in-progress text is what shows.
        EXPECT_EQ(hubText(), "登录中Zzz..");
        server.releaseAll();
        // The test waits for either outcome, because the row decides which one should come.
        waitUntil([&] { return topAs<RegisterVC>() || hubShows(HubStyle::Info); });
        settle();

        if (c.binds) {
            auto binding = topAs<RegisterVC>();
            ASSERT_TRUE(binding);
            EXPECT_EQ(flow->viewControllers().size(), 2u) << "inside the same flow";
            EXPECT_TRUE(binding->isBinding());
            EXPECT_EQ(binding->title(), "绑定手机号");
            EXPECT_EQ(binding->wechatAuthInfo()->openid(), "wx-open");
            EXPECT_EQ(tvk::HubHelper::visibleHub(), nullptr) << "the spinner is gone";
        } else {
            EXPECT_TRUE(login());
            EXPECT_EQ(hubText(), c.message);
            // Lets this pass's message disappear so the next pass's Info check does not see it.
            waitForMessageToGo();
        }
        EXPECT_EQ(MUser::currentUser(), nullptr);
        // Closing the flow here lets the next openFlow start from a single login screen.
        flow->dismissViewController(false);
        settle();
    }
}

TEST_F(LoginVCTest, AFailedWechatAuthorisationSaysSoAndSendsNothing) {
    // A cancelled authorisation. The test expects a message and no request to the server at all.
    social->scriptLoginResponse(sdk::kSocialResponseCancelled);
    openFlow();
    tapText("微信登录");
    waitUntil([&] { return hubShows(HubStyle::Info); });
    EXPECT_EQ(hubText(), "授权失败，请稍后再试");
    EXPECT_EQ(server.totalRequestCount(), 0u);
    EXPECT_TRUE(login());
}

TEST_F(LoginVCTest, CancelClosesTheFlowAndALoginStillOnItsWayIsDropped) {
    openFlow();
    tapLeftBarItem();
    settle();
    EXPECT_EQ(presented(), nullptr);

    // Held, so the login is still on its way when the flow closes.
    server.answer("user/login", loginReply(42, "token-42").held());
    auto flow = openFlow();
    fill(login()->phoneField(), "13800138000");
    fill(login()->passwordField(), "secret");
    tap(login()->loginButton());
    waitForRequests("user/login", 1);
    // The overlay keeps a finger away, but the flow can still close under it (a caller, a logout).
    flow->dismissViewController(false);
    // Drops the test's own reference so the flow and its screen can be freed.
    flow.reset();
    settle();
    EXPECT_EQ(tvk::HubHelper::visibleHub(), nullptr) << "the screen took its spinner with it";
    server.releaseAll();
    // Nothing is expected to happen, so the test just runs the loop for a while to give a wrongly
    // delivered answer time to land.
    runFor(1);
    EXPECT_EQ(MUser::currentUser(), nullptr) << "the request went with the screen";
    EXPECT_EQ(logins, 0);
}

TEST_F(LoginVCTest, ATapOnTheBackgroundPutsTheKeyboardAway) {
    openFlow();
    tap(login()->passwordField());
    ASSERT_TRUE(ui::Keyboard::isVisible());
    // A point on the background, away from the fields, which should end editing.
    driver().tapAt({200, 400});
    EXPECT_FALSE(login()->passwordField()->isFirstResponder());
    EXPECT_FALSE(ui::Keyboard::isVisible());
}

TEST_F(LoginVCTest, DrawsTheLoginScreen) {
    MUserStatic::instance()->cacheUserLoginAccount("13800138000");
    openFlow();
    EXPECT_TRUE(ui::writeScreenshot(window(), "accounts-login"));
    tap(login()->passwordField());
    // Typed through the driver rather than fill(), so the keyboard is up in the second screenshot.
    driver().typeText("secret");
    settle();
    EXPECT_TRUE(ui::writeScreenshot(window(), "accounts-login-typing"));
}

}  // namespace
}  // namespace tvk
