/*
 * Tests MUser's network requests against a scripted test server, with fake push and social clients
 * standing in for the SDK. Login, registration and WeChat login should store the returned member
 * and token, add a push alias and post a login notification before the completion runs. Any failed
 * or incomplete answer should store nothing. Other tests cover logout, refreshing the member
 * record, verify-code throttling, and WeChat authorisation and binding. The fixture installs the
 * fakes in SetUp and records the sender of each login and logout notification. Tests then drive
 * the request loop with waitFor or runUntil and read what was recorded. Server replies are built
 * with envelopeWith from a status, a message and optional payload bytes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/MUser.h"
#include "accounts/MUserStatic.h"
#include "core/net/NetDataParser.h"
#include "platform/base/NotificationCenter.h"
#include "platform/sdk/Clients.h"
#include "platform/sdk/FakePushClient.h"
#include "platform/sdk/FakeSocialClient.h"
#include "proto/ParseMessage.h"
#include "proto/UserValues.h"
#include "tests/support/Outcome.h"
#include "tests/support/RequestFixture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServer.h"

namespace {

using sdk::FakePushClient;
using testsupport::envelopeWith;
using testsupport::ErrorOutcome;
using tvk::MUser;
using tvk::MUserStatic;
using Kind = FakePushClient::AliasCall::Kind;

// Builds the login payload the server answers with; uid and token vary per test, while the fixed
// nickname is what the refresh tests expect to survive an unreadable answer.
PBUserLoginResponse makeLogin(int uid, const std::string& token) {
    PBUserLoginResponse login;
    login.mutable_user()->set_uid(uid);
    login.mutable_user()->set_nickname("读者");
    login.set_token(token);
    return login;
}

// Holds the same three values as the SocialAccount scripted in the WeChat tests, so the
// authorisation handed back there can be compared with this one byte for byte.
PBUserWechatAuthInfo makeAuth() {
    PBUserWechatAuthInfo auth;
    auth.set_accesstoken("wx-access");
    auth.set_openid("wx-open");
    auth.set_unionid("wx-union");
    return auth;
}

// Captures the two-argument completion of the WeChat login calls; calls counts invocations so a
// test can tell "never called" from "called with nothing", and each call overwrites auth and error
// with the latest values.
struct AuthOutcome {
    int calls = 0;
    std::optional<PBUserWechatAuthInfo> auth;
    std::optional<base::Error> error;

    // The lambda captures this, so the AuthOutcome must outlive the request it is handed to.
    auto catcher() {
        return [this](std::optional<PBUserWechatAuthInfo> a, std::optional<base::Error> e) {
            ++calls;
            auth = std::move(a);
            error = std::move(e);
        };
    }
};

class MUserRequestsTest : public testsupport::RequestFixture {
  protected:
    // Installs the fixture's fakes in sdk::Clients so MUser's push and social calls land on
    // objects the tests can script and inspect.
    void SetUp() override {
        RequestFixture::SetUp();
        sdk::Clients::setPush(push);
        sdk::Clients::setSocial(social);
    }

    // Stores a login response directly in MUserStatic without any request, for tests that only
    // need a logged-in state.
    static void logIn(int uid, const std::string& token) {
        MUserStatic::instance()->setLoginResponse(
            std::make_shared<PBUserLoginResponse>(makeLogin(uid, token)));
    }

    std::shared_ptr<FakePushClient> push = std::make_shared<FakePushClient>();
    std::shared_ptr<sdk::FakeSocialClient> social = std::make_shared<sdk::FakeSocialClient>();
    std::shared_ptr<MUser> model = std::make_shared<MUser>();

    // Sender of every login notification, in posting order; the observer is registered with a null
    // object, so it sees notifications from any sender.
    std::vector<const void*> loginSenders;
    base::Observation loginObservation = base::NotificationCenter::defaultCenter().addObserver(
        tvk::kUserDidLoginNotificationKey, nullptr, [this](const base::Notification& n) {
            // Observers see the new member already stored.
            EXPECT_NE(MUser::currentUser(), nullptr);
            loginSenders.push_back(n.object);
        });
    // Sender of every logout notification; since logout is static, the test expects MUser's class
    // owner here rather than a model.
    std::vector<const void*> logoutSenders;
    base::Observation logoutObservation = base::NotificationCenter::defaultCenter().addObserver(
        tvk::kUserDidLogoutNotificationKey, nullptr,
        [this](const base::Notification& n) { logoutSenders.push_back(n.object); });
};

// Runs the three ways of logging in through one table; each case resets the stored login, cached
// phone, recorded senders and alias calls so that an earlier case cannot satisfy a later one's
// expectations.
TEST_F(MUserRequestsTest, EachLoginStoresTheMemberBindsTheAliasAndNotifiesBeforeCompleting) {
    struct Case {
        const char* path;
        std::function<void(MUser&, MUser::Completion)> start;
        // cachedPhone is the phone expected after success; the WeChat case expects nullopt, so its
        // login clears the "13900000000" cached at the start of the case.
        std::optional<std::string> cachedPhone;
    };
    const Case cases[] = {
        {"user/login", [](MUser& m, MUser::Completion c) { m.loginWithUsername("13800000001", "pw", c); },
         "13800000001"},
        {"user/register",
         [](MUser& m, MUser::Completion c) {
             m.registerWithUsername("13800000002", "pw", "1234", makeAuth(), c);
         },
         "13800000002"},
        {"user/wechatAuthLogin",
         [](MUser& m, MUser::Completion c) { m.loginWithWechatAuthInfo(makeAuth(), c); }, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        MUserStatic::instance()->cacheUserLoginAccount("13900000000");
        MUserStatic::instance()->setLoginResponse(nullptr);
        loginSenders.clear();
        push->aliasCalls.clear();
        // All three endpoints answer with member 77 and the same token, so one set of expectations
        // fits every case.
        server.answer(c.path, envelopeWith(1, "", makeLogin(77, "token-77").SerializePartialAsString()));

        ErrorOutcome outcome;
        // Records how many login notifications had been posted when the completion ran; expecting
        // 1 proves the notification comes before the completion.
        size_t sendersAtCompletion = 0;
        c.start(*model, [&](std::optional<base::Error> e) {
            sendersAtCompletion = loginSenders.size();
            outcome.catcher()(std::move(e));
        });
        waitFor(outcome);

        EXPECT_EQ(outcome.error, std::nullopt);
        ASSERT_NE(MUser::currentUser(), nullptr);
        EXPECT_EQ(MUser::currentUser()->uid(), 77);
        EXPECT_EQ(MUser::currentToken(), "token-77");
        EXPECT_EQ(MUser::userLoginAccount(), c.cachedPhone);
        // A single alias call: adding uid 77, as the string "77", under the alias type
        // "TovikaUserId".
        EXPECT_EQ(push->aliasCalls,
                  (std::vector<FakePushClient::AliasCall>{{Kind::Add, "77", "TovikaUserId"}}));
        EXPECT_EQ(loginSenders, std::vector<const void*>{model.get()});
        EXPECT_EQ(sendersAtCompletion, 1u);
    }

    // Request bodies are read after the loop, because each path was called by exactly one case and
    // its first request is that case's.
    const auto login = server.requestMessages<PBUserLoginParams>("user/login").at(0);
    EXPECT_EQ(login.username(), "13800000001");
    EXPECT_EQ(login.password(), "pw");
    const auto reg = server.requestMessages<PBUserRegisterParams>("user/register").at(0);
    EXPECT_EQ(reg.verifycode(), "1234");
    EXPECT_EQ(reg.wechatinfo().unionid(), "wx-union");
    EXPECT_EQ(server.requestMessages<PBUserWechatAuthInfo>("user/wechatAuthLogin").at(0).openid(), "wx-open");
}

// Each reply must leave no member and no cached phone: a refusal, success without data, a payload
// without a token, and bytes that do not parse as a login.
TEST_F(MUserRequestsTest, AFailedOrIncompleteLoginStoresNothing) {
    struct Case {
        const char* what;
        testsupport::Reply reply;
    };
    // clear_token removes the token makeLogin set, so the payload carries a member but no token at
    // all.
    PBUserLoginResponse withoutToken = makeLogin(5, "");
    withoutToken.clear_token();
    const Case cases[] = {
        {"server refuses", envelopeWith(-1, "密码错误")},
        {"answer without data", envelopeWith(1, "")},
        {"answer without token", envelopeWith(1, "", withoutToken.SerializePartialAsString())},
        {"answer that is no message", envelopeWith(1, "", std::string("\xff\xff\xff", 3))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.answer("user/login", c.reply);
        ErrorOutcome outcome;
        model->loginWithUsername("13800000001", "pw", outcome.catcher());
        waitFor(outcome);
        EXPECT_NE(outcome.error, std::nullopt);
        EXPECT_EQ(MUser::currentUser(), nullptr);
        // The phone passed to loginWithUsername is cached only on success.
        EXPECT_EQ(MUser::userLoginAccount(), std::nullopt);
    }
    // Checked once after all cases: no failure posted a login notification or touched the push
    // alias.
    EXPECT_TRUE(loginSenders.empty());
    EXPECT_TRUE(push->aliasCalls.empty());
}

TEST_F(MUserRequestsTest, LogoutRemovesTheAliasCancelsUserRequestsAndKeepsThePhone) {
    logIn(42, "token-42");
    MUserStatic::instance()->cacheUserLoginAccount("13800000001");
    // held() keeps this reply back until releaseAll, so the changePassword request is still in
    // flight when logout runs.
    server.answer("user/changePassword", envelopeWith(1, "").held());
    ErrorOutcome pending;
    model->changePasswordWithOldPassword("old", "new", pending.catcher());
    // Waits until the server actually holds the request, so logout meets it in flight rather than
    // before it is sent.
    ASSERT_TRUE(runUntil([&] { return server.heldCount("user/changePassword") == 1; }));

    MUser::logout();

    EXPECT_EQ(MUser::currentUser(), nullptr);
    EXPECT_EQ(push->aliasCalls,
              (std::vector<FakePushClient::AliasCall>{{Kind::Remove, "42", "TovikaUserId"}}));
    EXPECT_EQ(logoutSenders, std::vector<const void*>{&tvk::classOwner<MUser>()});
    // Logout leaves the cached phone in place.
    EXPECT_EQ(MUser::userLoginAccount(), "13800000001");

    // A later request on the emptied queue: once it is back, the cancelled one would have answered too.
    server.releaseAll();
    ErrorOutcome after;
    server.answer("user/resetPassword", envelopeWith(1, ""));
    // A fresh model sends the sentinel; resetPassword carries the phone rather than a login, so it
    // works while logged out.
    auto sentinel = std::make_shared<MUser>();
    sentinel->resetPasswordWithUsername("13800000001", "new", "1234", after.catcher());
    waitFor(after);
    // Drains anything the released changePassword reply could still deliver before pending.calls
    // is checked.
    runUntilIdle();
    EXPECT_EQ(after.error, std::nullopt);
    EXPECT_EQ(pending.calls, 0);

    // changePassword sent the login stored by logIn(42, "token-42") in its logininfo.
    const auto change = server.requestMessages<PBUserChangePasswordParams>("user/changePassword").at(0);
    EXPECT_EQ(change.logininfo().uid(), 42);
    EXPECT_EQ(change.logininfo().token(), "token-42");
    EXPECT_EQ(change.opassword(), "old");
    const auto reset = server.requestMessages<PBUserResetPasswordParams>("user/resetPassword").at(0);
    EXPECT_EQ(reset.phone(), "13800000001");
    EXPECT_EQ(reset.npassword(), "new");
    EXPECT_EQ(reset.verifycode(), "1234");
}

TEST_F(MUserRequestsTest, RefreshReplacesTheRecordOnlyWhenLoggedIn) {
    ErrorOutcome loggedOut;
    // While logged out, the completion runs at once with no error, so it is checked without
    // waiting, and no getBaseUser request is sent.
    MUser::refreshUserFromNet(loggedOut.catcher());
    EXPECT_EQ(loggedOut.calls, 1);
    EXPECT_EQ(loggedOut.error, std::nullopt);
    EXPECT_EQ(server.requestCount("user/getBaseUser"), 0u);

    logIn(9, "token-9");
    // makeLogin is reused only for a user with uid 9; the refreshed record differs in its
    // nickname, and the token must survive the replacement.
    PBUser fresh = makeLogin(9, "").user();
    fresh.set_nickname("新名字");
    server.answer("user/getBaseUser", envelopeWith(1, "", fresh.SerializePartialAsString()));
    ErrorOutcome outcome;
    MUser::refreshUserFromNet(outcome.catcher());
    waitFor(outcome);
    EXPECT_EQ(outcome.error, std::nullopt);
    EXPECT_EQ(MUser::currentUser()->nickname(), "新名字");
    EXPECT_EQ(MUser::currentToken(), "token-9");
    const auto sent = server.requestMessages<PBUserTokenParams>("user/getBaseUser").at(0);
    EXPECT_EQ(sent.uid(), 9);
    EXPECT_EQ(sent.token(), "token-9");
}

TEST_F(MUserRequestsTest, ARefreshWithoutAReadableMemberKeepsTheCurrentOne) {
    PBUser nobody;
    nobody.set_nickname("无名");
    struct Case {
        const char* what;
        std::optional<base::Bytes> data;
    };
    const Case cases[] = {
        {"no data", std::nullopt},
        {"a record without a member id", nobody.SerializePartialAsString()},
        {"bytes that are not a member", base::Bytes("\xff\xff\xff")},
    };
    logIn(9, "token-9");
    for (const auto& c : cases) {
        server.answer("user/getBaseUser", envelopeWith(1, "", c.data));
        ErrorOutcome outcome;
        MUser::refreshUserFromNet(outcome.catcher());
        waitFor(outcome);
        // Every case fails with the parser's shared parseDataError, and the member stored by logIn
        // keeps its uid and nickname.
        EXPECT_EQ(outcome.error, tvk::NetDataParser::parseDataError()) << c.what;
        ASSERT_NE(MUser::currentUser(), nullptr) << c.what;
        EXPECT_EQ(MUser::currentUser()->uid(), 9) << c.what;
        EXPECT_EQ(MUser::currentUser()->nickname(), "读者") << c.what;
    }
}

TEST_F(MUserRequestsTest, CallsWithoutACompletionStillDoTheirWork) {
    MUser::refreshUserFromNet(nullptr);  // logged out: done at once

    server.answer("user/login", envelopeWith(1, "", makeLogin(9, "token-9").SerializePartialAsString()));
    model->loginWithUsername("13800000001", "secret", nullptr);
    // With no completion to wait on, the test polls the stored token instead.
    ASSERT_TRUE(runUntil([] { return MUser::currentToken() == "token-9"; }));

    PBUser fresh = makeLogin(9, "").user();
    fresh.set_nickname("新名字");
    server.answer("user/getBaseUser", envelopeWith(1, "", fresh.SerializePartialAsString()));
    MUser::refreshUserFromNet(nullptr);
    ASSERT_TRUE(runUntil([] { return MUser::currentUser()->nickname() == "新名字"; }));

    server.answer("user/getVerifyCode", envelopeWith(1, ""));
    MUser::getVerifyCodeWithPhone("13800000001", VerifyCodeTypeRegister, nullptr);
    // Success is visible only through the countdown having started.
    ASSERT_TRUE(runUntil([] { return !MUser::shouldGetVerifyCode(); }));
    MUser::getVerifyCodeWithPhone("13800000001", VerifyCodeTypeRegister, nullptr);  // throttled at once
    runUntilIdle();
    EXPECT_EQ(server.requestCount("user/getVerifyCode"), 1u);
}

TEST_F(MUserRequestsTest, VerifyCodesAreThrottledByTheCountdownThatOnlySuccessStarts) {
    std::vector<int> ticks;
    // The block receives the seconds left on each countdown tick; the first argument is ignored
    // here.
    MUser::setVerifyCodeTimerBlock([&](int, int seconds) { ticks.push_back(seconds); });

    server.answer("user/getVerifyCode", envelopeWith(-1, "手机号错误"));
    ErrorOutcome failed;
    MUser::getVerifyCodeWithPhone("13800000001", VerifyCodeTypeRegister, failed.catcher());
    waitFor(failed);
    EXPECT_NE(failed.error, std::nullopt);
    EXPECT_TRUE(MUser::shouldGetVerifyCode()) << "a failed request starts no countdown";

    server.answer("user/getVerifyCode", envelopeWith(1, ""));
    ErrorOutcome sent;
    MUser::getVerifyCodeWithPhone("13800000001", VerifyCodeTypeResetPassword, sent.catcher());
    waitFor(sent);
    EXPECT_EQ(sent.error, std::nullopt);
    EXPECT_FALSE(MUser::shouldGetVerifyCode());
    // By the time the completion is seen, exactly one tick has been reported, and it shows the
    // full 60 seconds.
    EXPECT_EQ(ticks, std::vector<int>{60});
    const auto params = server.requestMessages<PBUserGetVerifyCodeParams>("user/getVerifyCode").back();
    EXPECT_EQ(params.phone(), "13800000001");
    EXPECT_EQ(params.codetype(), VerifyCodeTypeResetPassword);

    // After 10 simulated seconds the countdown is still running, so the next request is refused
    // synchronously: calls is already 1 without any wait.
    runFor(10);
    ErrorOutcome throttled;
    MUser::getVerifyCodeWithPhone("13800000001", VerifyCodeTypeRegister, throttled.catcher());
    EXPECT_EQ(throttled.calls, 1);
    ASSERT_TRUE(throttled.error);
    EXPECT_EQ(throttled.error->domain, "获取验证码错误");
    // The refusal text embeds the seconds left, as read from MUserStatic::currentTime().
    EXPECT_EQ(throttled.error->failureReason,
              "请于" + std::to_string(MUserStatic::instance()->currentTime()) + "秒后再重新获取");
    runUntilIdle();
    // The throttled call never reaches the server; the count stays at the failed request plus the
    // successful one.
    EXPECT_EQ(server.requestCount("user/getVerifyCode"), 2u);
}

TEST_F(MUserRequestsTest, WechatAuthorisationFailureIsReportedAndSendsNothing) {
    // A cancelled social login makes both the login call and the binding call fail with the same
    // "授权失败" domain.
    social->scriptLoginResponse(sdk::kSocialResponseCancelled);
    AuthOutcome login;
    MUser::loginWithWechatAuthInVC({}, login.catcher());
    waitFor(login);
    EXPECT_EQ(login.auth, std::nullopt);
    ASSERT_TRUE(login.error);
    EXPECT_EQ(login.error->domain, "授权失败");
    EXPECT_EQ(login.error->failureReason, "授权失败，请稍后再试");

    ErrorOutcome binding;
    MUser::bindingWechatInVC({}, binding.catcher());
    waitFor(binding);
    ASSERT_TRUE(binding.error);
    EXPECT_EQ(binding.error->domain, "授权失败");
    // Neither call reached the server, because authorisation failed first.
    EXPECT_EQ(server.totalRequestCount(), 0u);
}

TEST_F(MUserRequestsTest, WechatLoginWithoutAccountHandsBackTheAuthorisationForRegistration) {
    social->scriptLoginResponse(sdk::kSocialResponseSuccess,
                                sdk::SocialAccount{"wx-access", "wx-open", "wx-union"});
    // A refusal from wechatAuthLogin means the WeChat account has no member yet; the completion
    // gets both the authorisation and the server's error code, and nothing is stored.
    server.answer("user/wechatAuthLogin", envelopeWith(-1, "请绑定手机"));
    AuthOutcome outcome;
    MUser::loginWithWechatAuthInVC({}, outcome.catcher());
    waitFor(outcome);
    ASSERT_TRUE(outcome.auth);
    // The authorisation handed back carries exactly the three values the social client returned.
    EXPECT_EQ(outcome.auth->SerializePartialAsString(), makeAuth().SerializePartialAsString());
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, -1);
    EXPECT_EQ(MUser::currentUser(), nullptr);

    server.answer("user/wechatAuthLogin",
                  envelopeWith(1, "", makeLogin(3, "token-3").SerializePartialAsString()));
    AuthOutcome success;
    MUser::loginWithWechatAuthInVC({}, success.catcher());
    waitFor(success);
    EXPECT_EQ(success.error, std::nullopt);
    EXPECT_EQ(MUser::currentUser()->uid(), 3);
    runUntilIdle();
    // runUntilIdle first lets any deferred release run; after that, MUser's class owner must hold
    // no strong objects.
    EXPECT_TRUE(tvk::classOwner<MUser>().strongObjectManager().strongObjects().empty())
        << "the class lets go of the request's model";
}

TEST_F(MUserRequestsTest, WechatBindingMarksTheMember) {
    // Binding while member 12 is logged in should mark the stored record as bound and post one
    // user-info notification.
    logIn(12, "token-12");
    social->scriptLoginResponse(sdk::kSocialResponseSuccess,
                                sdk::SocialAccount{"wx-access", "wx-open", "wx-union"});
    server.answer("user/bindingWechat", envelopeWith(1, ""));
    // Counts user-info notifications for the duration of this test only.
    int infoNotifications = 0;
    auto observation = base::NotificationCenter::defaultCenter().addObserver(
        tvk::kUserDidGetUserInfoNotificationKey, nullptr,
        [&](const base::Notification&) { ++infoNotifications; });

    ErrorOutcome outcome;
    MUser::bindingWechatInVC({}, outcome.catcher());
    waitFor(outcome);
    EXPECT_EQ(outcome.error, std::nullopt);
    EXPECT_TRUE(MUser::currentUser()->didbindingwechat());
    EXPECT_EQ(infoNotifications, 1);
    const auto sent = server.requestMessages<PBUserBindingWechatParams>("user/bindingWechat").at(0);
    EXPECT_EQ(sent.logininfo().uid(), 12);
    EXPECT_EQ(sent.logininfo().token(), "token-12");
    // The binding request carries both the stored login and the WeChat access token.
    EXPECT_EQ(sent.wechatinfo().accesstoken(), "wx-access");
}

}  // namespace
