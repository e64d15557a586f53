/*
 * Keeps the member's session and sends the account requests. The current member and token are read
 * from the login answer held by MUserStatic; changes replace that answer and post notifications.
 * Requests go through startModelRequest on the User queue with an owner: instance methods use the
 * MUser itself, class methods use classOwner<MUser>() or a fresh MUser the class holds until its
 * request ends and then releases on a later turn. Password login, registration and WeChat login
 * all finish in handleUserLoginOrRegisterResult, which checks the answer, stores it and announces
 * the login. Verify-code requests are throttled by the countdown in MUserStatic.
 */
#include "accounts/MUser.h"

#include <stdexcept>

#include "accounts/MUserStatic.h"
#include "core/net/ModelRequest.h"
#include "platform/base/Format.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "shell/AppConfig.h"
#include "shell/WeChatSignIn.h"

namespace tvk {
namespace {

// Error domains for failures detected here, before or instead of any server answer.
constexpr const char* kVerifyCodeErrorDomain = "获取验证码错误";
constexpr const char* kWechatAuthErrorDomain = "授权失败";

// A fresh MUser held by the class while its one request runs. Let go on a later turn, so that it is not
// freed inside the completion of the connection it holds.
std::shared_ptr<MUser> classHeldUser() {
    // Kept alive by the class owner rather than by the caller, which holds it only weakly.
    auto user = std::make_shared<MUser>();
    mx_addStrongObject(classOwner<MUser>(), user);
    return user;
}

// Holds the user weakly across the turn, so a user already released is skipped.
void releaseClassHeldUser(const std::shared_ptr<MUser>& user) {
    std::weak_ptr<MUser> weakUser = user;
    base::dispatchMain([weakUser] {
        if (auto held = weakUser.lock()) mx_removeStrongObject(classOwner<MUser>(), held.get());
    });
}

// The requests whose answer carries nothing to read.
void sendPlainRequest(MXObject& owner, const std::string& path, const google::protobuf::MessageLite& params,
                      MUser::Completion completion) {
    // The answer bytes are ignored; only the error reaches the caller.
    startModelRequest(
        owner, path, serializedBytes(params), RequestQueue::User,
        [completion = std::move(completion)](const std::optional<base::Bytes>&,
                                             const std::optional<base::Error>& error) { completion(error); });
}

}  // namespace

// Null while nobody is logged in.
std::shared_ptr<const PBUser> MUser::currentUser() {
    auto login = MUserStatic::instance()->loginResponse();
    if (!login) return nullptr;
    // Shares the login's lifetime, so the record stays valid while the caller holds it.
    return std::shared_ptr<const PBUser>(login, &login->user());
}

std::optional<std::string> MUser::currentToken() {
    auto login = MUserStatic::instance()->loginResponse();
    if (!login) return std::nullopt;
    return login->token();
}

// Logged out, the parameters carry uid 0 and no token.
PBUserTokenParams MUser::loginInfo() {
    PBUserTokenParams params;
    auto user = currentUser();
    params.set_uid(user ? user->uid() : 0);
    if (auto token = currentToken()) params.set_token(*token);
    return params;
}

// Keys stay apart between members: prefix "list", joint "_" and uid 42 give "list_42"; logged out,
// uid 0 is used.
std::string memberCacheKey(const std::string& prefix, const std::string& joint) {
    auto user = MUser::currentUser();
    return base::format("%@%@%d", prefix, joint, user ? user->uid() : 0);
}

std::optional<std::string> MUser::userLoginAccount() { return MUserStatic::instance()->userLoginAccount(); }

// The stored answer is shared and const, so a copy carrying the new member replaces it; earlier
// holders of currentUser keep the old record. With no stored login nothing is stored, but the
// notification is still posted.
void MUser::setCurrentUser(const PBUser& user) {
    auto store = MUserStatic::instance();
    if (auto login = store->loginResponse()) {
        auto replaced = std::make_shared<PBUserLoginResponse>(*login);
        *replaced->mutable_user() = user;
        store->setLoginResponse(std::move(replaced));
    }
    base::NotificationCenter::defaultCenter().post(kUserDidGetUserInfoNotificationKey, &classOwner<MUser>());
}

// The login answer is cleared, and logout announced, only after the application's logout
// preparation calls back.
void MUser::logout() {
    AppConfig::prepareForUserLogout([] {
        MUserStatic::instance()->setLoginResponse(nullptr);
        base::NotificationCenter::defaultCenter().post(kUserDidLogoutNotificationKey, &classOwner<MUser>());
    });
}

// With nobody logged in it finishes at once without error and sends nothing.
void MUser::refreshUserFromNet(Completion completion) {
    if (!currentUser()) {
        completion(std::nullopt);
        return;
    }
    startModelRequest(classOwner<MUser>(), "user/getBaseUser", serializedBytes(loginInfo()),
                      RequestQueue::User,
                      [completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                                           const std::optional<base::Error>& error) {
                          // A throw here fails the answer instead of storing it.
                          finishModelAnswer(error, completion, [&] {
                              auto user = parseAnswer<PBUser>(result);
                              // An answer without a member record must not log the member out of theirs.
                              if (user.uid() < 1) throw std::runtime_error("the answer has no member");
                              setCurrentUser(user);
                          });
                      });
}

// With 37 seconds left the caller gets an error saying to retry in 37 seconds and no request is
// sent; at 0 the request goes out.
void MUser::getVerifyCodeWithPhone(const std::string& phone, int codeType, Completion completion) {
    const int secondsLeft = MUserStatic::instance()->currentTime();
    if (secondsLeft >= 1) {
        completion(
            base::Error::make(kVerifyCodeErrorDomain, 0, base::format("请于%d秒后再重新获取", secondsLeft)));
        return;
    }
    auto user = classHeldUser();
    std::weak_ptr<MUser> weakUser = user;
    user->requestVerifyCodeWithPhone(
        phone, codeType, [weakUser, completion = std::move(completion)](std::optional<base::Error> error) {
            // The countdown starts only after the server accepted the request, so a failed request
            // does not block the next try.
            if (!error) MUserStatic::instance()->startVerifyCodeTimer();
            completion(std::move(error));
            if (auto held = weakUser.lock()) releaseClassHeldUser(held);
        });
}

void MUser::setVerifyCodeTimerBlock(VerifyCodeTimerBlock block) {
    MUserStatic::instance()->setVerifyCodeTimerBlock(std::move(block));
}

bool MUser::shouldGetVerifyCode() { return MUserStatic::instance()->currentTime() < 1; }

// No account from the sign-in gives an authorization error; otherwise the account's access token,
// union id and open id fill the authorization record.
void MUser::getWechatAuthInVC(std::weak_ptr<ui::ViewController> presenter, WechatAuthCompletion completion) {
    WeChatSignIn::wechatAuthInVC(std::move(presenter), [completion = std::move(completion)](
                                                           std::optional<sdk::SocialAccount> account) {
        if (!account) {
            completion(std::nullopt, base::Error::make(kWechatAuthErrorDomain, 0, "授权失败，请稍后再试"));
            return;
        }
        PBUserWechatAuthInfo auth;
        auth.set_accesstoken(account->accessToken);
        auth.set_unionid(account->unionId);
        auth.set_openid(account->openId);
        completion(std::move(auth), std::nullopt);
    });
}

// A failed authorization is passed straight through. Otherwise the caller receives the
// authorization even when the login fails, which lets LoginVC continue to registration with it.
void MUser::loginWithWechatAuthInVC(std::weak_ptr<ui::ViewController> presenter,
                                    WechatAuthCompletion completion) {
    getWechatAuthInVC(std::move(presenter),
                      [completion = std::move(completion)](std::optional<PBUserWechatAuthInfo> auth,
                                                           std::optional<base::Error> error) {
                          if (!auth || error) {
                              completion(std::move(auth), std::move(error));
                              return;
                          }
                          auto user = classHeldUser();
                          std::weak_ptr<MUser> weakUser = user;
                          user->loginWithWechatAuthInfo(
                              *auth, [weakUser, auth = *auth, completion](std::optional<base::Error> error) {
                                  completion(auth, std::move(error));
                                  if (auto held = weakUser.lock()) releaseClassHeldUser(held);
                              });
                      });
}

// On success the stored member is marked as bound through setCurrentUser, which also posts the
// member-info notification; the request is owned by the class, not by any instance.
void MUser::bindingWechatInVC(std::weak_ptr<ui::ViewController> presenter, Completion completion) {
    getWechatAuthInVC(
        std::move(presenter), [completion = std::move(completion)](std::optional<PBUserWechatAuthInfo> auth,
                                                                   std::optional<base::Error> error) {
            if (!auth || error) {
                completion(std::move(error));
                return;
            }
            PBUserBindingWechatParams params;
            *params.mutable_logininfo() = loginInfo();
            *params.mutable_wechatinfo() = *auth;
            startModelRequest(
                classOwner<MUser>(), "user/bindingWechat", serializedBytes(params), RequestQueue::User,
                [completion](const std::optional<base::Bytes>&, const std::optional<base::Error>& error) {
                    if (!error) {
                        if (auto user = currentUser()) {
                            PBUser bound = *user;
                            bound.set_didbindingwechat(true);
                            setCurrentUser(bound);
                        }
                    }
                    completion(error);
                });
        });
}

// Owned by this MUser, so the request lives only as long as the object; the phone is kept to be
// cached as the login account.
void MUser::loginWithUsername(const std::string& phone, const std::string& password, Completion completion) {
    PBUserLoginParams params;
    params.set_username(phone);
    params.set_password(password);
    startModelRequest(*this, "user/login", serializedBytes(params), RequestQueue::User,
                      [this, phone, completion = std::move(completion)](
                          const std::optional<base::Bytes>& result, const std::optional<base::Error>& error) {
                          handleUserLoginOrRegisterResult(phone, result, error, completion);
                      });
}

void MUser::registerWithUsername(const std::string& phone, const std::string& password,
                                 const std::string& code,
                                 const std::optional<PBUserWechatAuthInfo>& wechatAuth,
                                 Completion completion) {
    PBUserRegisterParams params;
    params.set_username(phone);
    params.set_password(password);
    params.set_verifycode(code);
    if (wechatAuth) *params.mutable_wechatinfo() = *wechatAuth;
    startModelRequest(*this, "user/register", serializedBytes(params), RequestQueue::User,
                      [this, phone, completion = std::move(completion)](
                          const std::optional<base::Bytes>& result, const std::optional<base::Error>& error) {
                          handleUserLoginOrRegisterResult(phone, result, error, completion);
                      });
}

// No phone goes on, so the cached login account is replaced with nothing.
void MUser::loginWithWechatAuthInfo(const PBUserWechatAuthInfo& auth, Completion completion) {
    startModelRequest(*this, "user/wechatAuthLogin", serializedBytes(auth), RequestQueue::User,
                      [this, completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                                                 const std::optional<base::Error>& error) {
                          handleUserLoginOrRegisterResult(std::nullopt, result, error, completion);
                      });
}

// Needs no session; the verify code authorizes the change.
void MUser::resetPasswordWithUsername(const std::string& phone, const std::string& newPassword,
                                      const std::string& code, Completion completion) {
    PBUserResetPasswordParams params;
    params.set_phone(phone);
    params.set_npassword(newPassword);
    params.set_verifycode(code);
    sendPlainRequest(*this, "user/resetPassword", params, std::move(completion));
}

// Sends the current session with both passwords.
void MUser::changePasswordWithOldPassword(const std::string& oldPassword, const std::string& newPassword,
                                          Completion completion) {
    PBUserChangePasswordParams params;
    *params.mutable_logininfo() = loginInfo();
    params.set_opassword(oldPassword);
    params.set_npassword(newPassword);
    sendPlainRequest(*this, "user/changePassword", params, std::move(completion));
}

// The class-level getVerifyCodeWithPhone wraps this with the countdown check and a class-held
// user.
void MUser::requestVerifyCodeWithPhone(const std::string& phone, int codeType, Completion completion) {
    PBUserGetVerifyCodeParams params;
    params.set_phone(phone);
    params.set_codetype(codeType);
    sendPlainRequest(*this, "user/getVerifyCode", params, std::move(completion));
}

// The answer is stored before the login is announced, so listeners already see the new member and
// token; the notification names this MUser as its object.
void MUser::handleUserLoginOrRegisterResult(const std::optional<std::string>& phone,
                                            const std::optional<base::Bytes>& result,
                                            const std::optional<base::Error>& error,
                                            const Completion& completion) {
    finishModelAnswer(error, completion, [&] {
        auto login = std::make_shared<const PBUserLoginResponse>(parseAnswer<PBUserLoginResponse>(result));
        // An answer without member or token would log in a member nobody can act as.
        if (!login->has_user() || !login->has_token())
            throw std::runtime_error("the login answer is incomplete");
        auto store = MUserStatic::instance();
        store->cacheUserLoginAccount(phone);
        store->setLoginResponse(std::move(login));
        AppConfig::prepareForUserDidLogin(
            [this] { base::NotificationCenter::defaultCenter().post(kUserDidLoginNotificationKey, this); });
    });
}

}  // namespace tvk
