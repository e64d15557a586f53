/*
 * Turns income protobuf records into the texts the income screens show. Amounts go through
 * moneyStringFromValue, times through dateString or longString on a date built from the record's
 * seconds since 1970, and cash statuses through a fixed switch. Nothing is stored; each call reads
 * the record again.
 */
#include "earnings/IncomeDisplayTexts.h"

#include "core/util/DateTexts.h"
#include "core/util/StringUtils.h"
#include "platform/base/Format.h"
#include "proto/IncomeValues.h"

namespace tvk {

namespace {

// The int32 seconds become the interval fromTimeIntervalSince1970 takes; a time of 0 gives the
// 1970 epoch.
base::Date dateOf(int32_t seconds) { return base::Date::fromTimeIntervalSince1970(seconds); }

}  // namespace

std::optional<std::string> moneyString(const PBApplyCashParams& params) {
    return moneyStringFromValue(params.money());
}

std::optional<std::string> moneyString(const PBCashRecord& record) {
    return moneyStringFromValue(record.money());
}

std::string statusString(const PBCashRecord& record) {
    // Only the three listed statuses get their own text, so a status added to the enum later falls
    // to the default text.
    switch (record.status()) {
        case CashRecordStatusReviewing:
            return "正在审核";
        case CashRecordStatusApproved:
            return "审核通过";
        case CashRecordStatusRejected:
            return "审核不通过";
        default:
            return "提交审核";
    }
}

std::string timeString(const PBCashRecord& record) { return dateString(dateOf(record.cashtime())); }

std::optional<std::string> inviteIncomeString(const PBInviteIncomeRecord& record) {
    return moneyStringFromValue(record.inviteincome());
}

std::optional<std::string> missionIncomeString(const PBInviteIncomeRecord& record) {
    return moneyStringFromValue(record.missionincome());
}

std::optional<std::string> incomeString(const PBMissionIncomeRecord& record) {
    return moneyStringFromValue(record.income());
}

std::string incomeTimeString(const PBMissionIncomeRecord& record) {
    return longString(dateOf(record.incometime()));
}

std::optional<std::string> incomeString(const PBUserIncomeRank& rank) {
    return moneyStringFromValue(rank.income());
}

std::string inviteAmountString(const PBUserIncomeRank& rank) {
    // %d takes the int32 count, so 3 gives "本月收徒3名".
    return base::format("本月收徒%d名", rank.inviteamount());
}

}  // namespace tvk
