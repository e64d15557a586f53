/*
 * Turns member and profile records into display text: amounts with two decimals, counts and ids as
 * integers, and table lookups for sex, level image names and identity-card status. Values outside
 * the known cases fall back to the unknown sex text or give nothing.
 */
#include "accounts/MemberDisplayTexts.h"

#include "core/util/StringUtils.h"
#include "platform/base/Format.h"
#include "proto/UserValues.h"

namespace tvk {

namespace {

// Two decimals: 12.5 shows as "12.50".
std::string amountText(float amount) { return base::format("%.2f", amount); }

}  // namespace

std::string uidString(const PBUser& user) { return base::format("%d", user.uid()); }

const std::vector<std::string>& sexArray() {
    static const std::vector<std::string> texts = {"未知", "男", "女"};
    return texts;
}

std::string sexString(const PBUser& user) {
    const auto& texts = sexArray();
    const int32_t sex = user.sex();
    // Negative or too-large values fall back to the entry at UserSexUnknown, so a value the table
    // lacks never indexes past its end.
    return sex >= 0 && size_t(sex) < texts.size() ? texts[size_t(sex)] : texts[UserSexUnknown];
}

std::string balanceString(const PBUser& user) { return amountText(user.balance()); }
std::string dailyIncomeString(const PBUser& user) { return amountText(user.dailyincome()); }
std::string missionIncomeString(const PBUser& user) { return amountText(user.missionincome()); }
std::string inviteIncomeString(const PBUser& user) { return amountText(user.inviteincome()); }
std::string yesterdayInviteIncomeString(const PBUser& user) {
    return amountText(user.yesterdayinviteincome());
}

std::string yesterdayinviteAmountString(const PBUser& user) {
    return base::format("%d", user.yesterdayinviteamount());
}

std::string inviteAmountString(const PBUser& user) { return base::format("%d", user.inviteamount()); }

std::optional<std::string> levelImageName(const PBUser& user) {
    // Levels other than the four named ones give nothing rather than a name.
    switch (user.level()) {
        case UserLevelBronze:
            return "bronze";
        case UserLevelSilver:
            return "silver";
        case UserLevelGold:
            return "gold";
        case UserLevelDrill:
            return "drill";
        default:
            return std::nullopt;
    }
}

std::string areaString(const PBUserInfo& info) {
    // Province "A" without a city gives "A"; without a province the result is the city or empty
    // text; both together give "A B" with one space.
    if (isEmptyString(info.province())) return isEmptyString(info.city()) ? "" : info.city();
    if (isEmptyString(info.city())) return info.province();
    return base::format("%@ %@", info.province(), info.city());
}

std::optional<std::string> idCardStatusString(int32_t status) {
    // Any other status gives nothing.
    switch (status) {
        case IdCardStatusUnbound:
            return "未绑定";
        case IdCardStatusApproved:
            return "审核通过";
        case IdCardStatusReviewing:
            return "正在审核";
        case IdCardStatusRejected:
            return "审核不通过";
        default:
            return std::nullopt;
    }
}

std::optional<std::string> idCardStatusString(const PBUserIdCardInfo& info) {
    // Reads the status from the card and uses the same table.
    return idCardStatusString(info.status());
}

}  // namespace tvk
