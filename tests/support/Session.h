#pragma once

#include <memory>
#include <string>

#include "accounts/MUserStatic.h"
#include "proto/User.pb.h"

// For tests of the app's areas (their targets link the accounts library): a member logged in or out
// as the session store keeps it after a login or a logout.
namespace testsupport {

inline void logIn(const PBUser& user, const std::string& token) {
    auto login = std::make_shared<PBUserLoginResponse>();
    *login->mutable_user() = user;
    login->set_token(token);
    tvk::MUserStatic::instance()->setLoginResponse(login);
}

inline void logIn(int32_t uid, const std::string& token) {
    PBUser user;
    user.set_uid(uid);
    logIn(user, token);
}

inline void logOut() { tvk::MUserStatic::instance()->setLoginResponse(nullptr); }

}  // namespace testsupport
