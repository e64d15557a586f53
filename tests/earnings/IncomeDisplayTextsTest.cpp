/*
 * Checks the income text helpers, each fed a protobuf message with one field set. Money fields
 * print the amount with no trailing zeros and give nothing for zero or less; cash statuses map to
 * fixed words with one fallback; times format in the device's time zone; and the monthly invite
 * count fills a fixed phrase.
 */
#include <functional>
#include <optional>
#include <string>

#include "earnings/IncomeDisplayTexts.h"
#include "platform/base/Date.h"
#include "tests/support/TestEnvironment.h"

namespace tvk {
namespace {

using base::dateFromLocalComponents;
using MoneyText = std::optional<std::string>;

// Proto time fields hold whole seconds in an int32, so the fraction is dropped.
int32_t seconds(base::Date date) { return int32_t(date.timeIntervalSince1970); }

class IncomeDisplayTextsTest : public testsupport::TestEnvironment {};

// Each helper is run against each amount, so all six fields share one rule.
TEST_F(IncomeDisplayTextsTest, EveryMoneyTextWritesTheAmountLikeGAndNothingForZeroOrLess) {
    // Each money text, fed through its own field.
    const std::pair<const char*, std::function<MoneyText(float)>> texts[] = {
        {"withdrawal request",
         [](float v) {
             PBApplyCashParams m;
             m.set_money(v);
             return moneyString(m);
         }},
        {"cash record",
         [](float v) {
             PBCashRecord m;
             m.set_money(v);
             return moneyString(m);
         }},
        {"invite income",
         [](float v) {
             PBInviteIncomeRecord m;
             m.set_inviteincome(v);
             return inviteIncomeString(m);
         }},
        {"friend's task income",
         [](float v) {
             PBInviteIncomeRecord m;
             m.set_missionincome(v);
             return missionIncomeString(m);
         }},
        {"task income",
         [](float v) {
             PBMissionIncomeRecord m;
             m.set_income(v);
             return incomeString(m);
         }},
        {"ranking income",
         [](float v) {
             PBUserIncomeRank m;
             m.set_income(v);
             return incomeString(m);
         }},
    };
    // Whole amounts lose the decimal point, and 1234567 stays in full rather than switching to
    // exponent form; 0 and -2 give no text.
    const std::pair<float, MoneyText> amounts[] = {
        {12.5f, "12.5"},      {30, "30"},        {0.01f, "0.01"},
        {1234567, "1234567"}, {0, std::nullopt}, {-2, std::nullopt},
    };
    for (const auto& [name, text] : texts) {
        for (const auto& [amount, expected] : amounts) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(amount));
            EXPECT_EQ(text(amount), expected);
        }
    }
}

TEST_F(IncomeDisplayTextsTest, WithdrawalRequestFollowsItsAmount) {
    PBApplyCashParams params;
    // An untouched message reads money 0, which gives no text.
    EXPECT_EQ(moneyString(params), std::nullopt);  // no amount chosen yet
    params.set_money(30);
    EXPECT_EQ(moneyString(params), "30");
    params.set_money(50);
    EXPECT_EQ(moneyString(params), "50");
}

TEST_F(IncomeDisplayTextsTest, CashRecordStatus) {
    // Statuses 1 to 3 have their own words; any other value, including 0, 4 and -1, falls back to
    // "提交审核".
    const std::pair<int32_t, std::string> cases[] = {
        {1, "正在审核"}, {2, "审核通过"}, {3, "审核不通过"},
        {0, "提交审核"}, {4, "提交审核"}, {-1, "提交审核"},
    };
    for (const auto& [status, text] : cases) {
        SCOPED_TRACE(status);
        PBCashRecord record;
        record.set_status(status);
        EXPECT_EQ(statusString(record), text);
    }
}

TEST_F(IncomeDisplayTextsTest, TimesInTheDeviceTimeZone) {
    // One second before local midnight and midnight itself fall on different days, so the date
    // comes from local time, not UTC.
    const std::pair<base::Date, std::string> days[] = {
        {base::Date{0}, "1970-01-01"},
        {dateFromLocalComponents(2026, 3, 14, 23, 59, 59), "2026-03-14"},
        {dateFromLocalComponents(2026, 3, 15, 0, 0, 0), "2026-03-15"},
    };
    for (const auto& [date, text] : days) {
        PBCashRecord record;
        record.set_cashtime(seconds(date));
        EXPECT_EQ(timeString(record), text);
    }

    PBMissionIncomeRecord income;
    income.set_incometime(seconds(dateFromLocalComponents(2026, 3, 5, 21, 7, 3)));
    // Income times use a two-digit year and include the time of day, unlike the date-only cash
    // record.
    EXPECT_EQ(incomeTimeString(income), "26-03-05 21:07:03");
}

TEST_F(IncomeDisplayTextsTest, MonthlyInviteCount) {
    PBUserIncomeRank rank;
    // An unset invite count reads 0 and still fills the phrase.
    EXPECT_EQ(inviteAmountString(rank), "本月收徒0名");
    rank.set_inviteamount(12);
    EXPECT_EQ(inviteAmountString(rank), "本月收徒12名");
}

}  // namespace
}  // namespace tvk
