#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/net/ModelRequest.h"
#include "core/util/StrongObjects.h"
#include "platform/base/Error.h"
#include "proto/User.pb.h"

namespace ui {
class ViewController;
}

namespace tvk {

// Posted after every change of the stored member record, with classOwner<MUser>() as sender.
inline constexpr const char* kUserDidGetUserInfoNotificationKey = "UserDidGetUserInfoNotificationKey";
// Posted after a login, registration or WeChat login, with the MUser that made the request as sender.
inline constexpr const char* kUserDidLoginNotificationKey = "UserDidLoginNotificationKey";
// Posted after logout, with classOwner<MUser>() as sender.
inline constexpr const char* kUserDidLogoutNotificationKey = "UserDidLogoutNotificationKey";

// The user model. Every area reads the current member here and replaces the record only through
// setCurrentUser. Request operations of an instance run on a fresh MUser that the caller keeps alive until
// the completion has run; freeing it first cancels the request and no completion runs. All requests go
// through the user queue, which logout empties, and complete on the main thread.
class MUser : public MXObject {
  public:
    using Completion = ModelCompletion<void(std::optional<base::Error> error)>;
    using WechatAuthCompletion =
        ModelCompletion<void(std::optional<PBUserWechatAuthInfo> auth, std::optional<base::Error> error)>;
    using VerifyCodeTimerBlock = std::function<void(int state, int seconds)>;

    // The member of the stored login; nothing when logged out. The record is never changed in place:
    // a holder keeps the record it read even after a replacement.
    static std::shared_ptr<const PBUser> currentUser();
    static std::optional<std::string> currentToken();
    // The login info calls carry, of the member current at this moment; logged out: member 0, no token.
    static PBUserTokenParams loginInfo();
    // The phone number last used to log in or register.
    static std::optional<std::string> userLoginAccount();
    // Makes the record the member of the stored login, stores the login again and posts
    // kUserDidGetUserInfoNotificationKey. Logged out, nothing is stored but the notification still goes.
    static void setCurrentUser(const PBUser& user);

    // Lets the other areas drop the member's state (the push alias goes while still logged in), then
    // clears the stored login and posts kUserDidLogoutNotificationKey. The cached phone number and the
    // countdown stay.
    static void logout();
    // Replaces the member record with the server's; logged out, completes at once without a request.
    static void refreshUserFromNet(Completion completion);

    // The throttled verify-code request: while the countdown runs, fails at once with the seconds left;
    // otherwise sends the request and starts the countdown when it succeeds.
    static void getVerifyCodeWithPhone(const std::string& phone, int codeType, Completion completion);
    // The countdown's one listener; the last one set wins.
    static void setVerifyCodeTimerBlock(VerifyCodeTimerBlock block);
    static bool shouldGetVerifyCode();

    // The member's WeChat authorisation; nothing and the error "授权失败" when it gave no account.
    static void getWechatAuthInVC(std::weak_ptr<ui::ViewController> presenter,
                                  WechatAuthCompletion completion);
    // Authorisation, then the login with it. The authorisation goes to the completion with the login's
    // error, so that a member without an account can go on to register with it.
    static void loginWithWechatAuthInVC(std::weak_ptr<ui::ViewController> presenter,
                                        WechatAuthCompletion completion);
    // Authorisation, then binding it to the current member, whose record then says so.
    static void bindingWechatInVC(std::weak_ptr<ui::ViewController> presenter, Completion completion);

    // Each sends one request. The three logins store the login, let the other areas follow the new member
    // and post kUserDidLoginNotificationKey before the completion runs.
    void loginWithUsername(const std::string& phone, const std::string& password, Completion completion);
    void registerWithUsername(const std::string& phone, const std::string& password, const std::string& code,
                              const std::optional<PBUserWechatAuthInfo>& wechatAuth, Completion completion);
    void loginWithWechatAuthInfo(const PBUserWechatAuthInfo& auth, Completion completion);
    void resetPasswordWithUsername(const std::string& phone, const std::string& newPassword,
                                   const std::string& code, Completion completion);
    void changePasswordWithOldPassword(const std::string& oldPassword, const std::string& newPassword,
                                       Completion completion);
    // The unthrottled request behind getVerifyCodeWithPhone; it starts no countdown.
    void requestVerifyCodeWithPhone(const std::string& phone, int codeType, Completion completion);

  private:
    void handleUserLoginOrRegisterResult(const std::optional<std::string>& phone,
                                         const std::optional<base::Bytes>& result,
                                         const std::optional<base::Error>& error,
                                         const Completion& completion);
};

// The key of a per-member cache entry, formed anew on each call: the prefix and the current member's id
// (0 when logged out) joined by "_" (the profile entries join with "__").
std::string memberCacheKey(const std::string& prefix, const std::string& joint = "_");

}  // namespace tvk
