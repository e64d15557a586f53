#include "accounts/MUser.h"

#include "accounts/MUserStatic.h"
#include "core/util/StrongObjects.h"
#include "platform/base/NotificationCenter.h"

namespace tvk {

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

PBUserTokenParams MUser::loginInfo() {
    PBUserTokenParams params;
    auto user = currentUser();
    params.set_uid(user ? user->uid() : 0);
    if (auto token = currentToken()) params.set_token(*token);
    return params;
}

std::optional<std::string> MUser::userLoginAccount() { return MUserStatic::instance()->userLoginAccount(); }

void MUser::setCurrentUser(const PBUser& user) {
    auto store = MUserStatic::instance();
    if (auto login = store->loginResponse()) {
        auto replaced = std::make_shared<PBUserLoginResponse>(*login);
        *replaced->mutable_user() = user;
        store->setLoginResponse(std::move(replaced));
    }
    base::NotificationCenter::defaultCenter().post(kUserDidGetUserInfoNotificationKey, &classOwner<MUser>());
}

}  // namespace tvk
