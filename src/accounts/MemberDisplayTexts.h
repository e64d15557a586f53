#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "proto/User.pb.h"
#include "proto/UserInfo.pb.h"

namespace tvk {

// Texts the screens show for the member record and the profile. Each is worked out on every call:
// the balance changes in place after check-in and withdrawal, and a fresh record replaces the others.

std::string uidString(const PBUser& user);  // also the push alias and the invitation code

// "未知", "男", "女", indexed by UserSex.
const std::vector<std::string>& sexArray();
// Values outside UserSex read as not stated.
std::string sexString(const PBUser& user);

std::string balanceString(const PBUser& user);  // "%.2f"
std::string dailyIncomeString(const PBUser& user);
std::string missionIncomeString(const PBUser& user);
std::string inviteIncomeString(const PBUser& user);
std::string yesterdayInviteIncomeString(const PBUser& user);
std::string yesterdayinviteAmountString(const PBUser& user);  // "%d"
std::string inviteAmountString(const PBUser& user);

// Name of the package image of the level badge; nothing for a level outside UserLevel.
std::optional<std::string> levelImageName(const PBUser& user);

// Province and city joined by a blank; a blank one is left out, with its separator.
std::string areaString(const PBUserInfo& info);

// Nothing for a value outside IdCardStatus.
std::optional<std::string> idCardStatusString(int32_t status);
std::optional<std::string> idCardStatusString(const PBUserIdCardInfo& info);

}  // namespace tvk
