#pragma once

#include <memory>
#include <optional>
#include <string>

#include "proto/User.pb.h"

namespace tvk {

// Posted after every change of the stored member record, with classOwner<MUser>() as sender.
inline constexpr const char* kUserDidGetUserInfoNotificationKey = "UserDidGetUserInfoNotificationKey";

// The user model. Every area reads the current member here and replaces the record only through
// setCurrentUser.
class MUser {
  public:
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
};

}  // namespace tvk
