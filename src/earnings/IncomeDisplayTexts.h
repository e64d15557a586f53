#pragma once

#include <optional>
#include <string>

#include "proto/Income.pb.h"

namespace tvk {

// Texts the income, withdrawal and ranking screens show, worked out on every call. Money texts are
// those of moneyStringFromValue: short, exact to the fen, none for an amount of zero or less.

// The withdrawal form changes the amount in place, so its text follows the amount.
std::optional<std::string> moneyString(const PBApplyCashParams& params);

std::optional<std::string> moneyString(const PBCashRecord& record);
// "正在审核", "审核通过", "审核不通过"; any other status is "提交审核".
std::string statusString(const PBCashRecord& record);
// The request day as "yyyy-MM-dd" in the device time zone.
std::string timeString(const PBCashRecord& record);

std::optional<std::string> inviteIncomeString(const PBInviteIncomeRecord& record);
std::optional<std::string> missionIncomeString(const PBInviteIncomeRecord& record);

std::optional<std::string> incomeString(const PBMissionIncomeRecord& record);
// "yy-MM-dd HH:mm:ss" in the device time zone.
std::string incomeTimeString(const PBMissionIncomeRecord& record);

std::optional<std::string> incomeString(const PBUserIncomeRank& rank);
// "本月收徒%d名" of the friends invited this month; a missing count reads 0.
std::string inviteAmountString(const PBUserIncomeRank& rank);

}  // namespace tvk
