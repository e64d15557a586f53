/*
 * Tests the free functions that turn member, user-info and ID-card messages into display text.
 * Amounts show with two decimals and counts as integers. Sex and level come from lookups, province
 * and city are joined into an area, and review statuses have fixed texts. Each test sets a few
 * fields on a fresh message and compares the returned strings.
 */
#include <optional>
#include <string>

#include "accounts/MemberDisplayTexts.h"
#include "tests/support/TestEnvironment.h"

namespace tvk {
namespace {

class MemberDisplayTextsTest : public testsupport::TestEnvironment {};

// Every field gets a distinct value, so a function that reads the wrong field would show up.
TEST_F(MemberDisplayTextsTest, FiguresComeFromTheirOwnFields) {
    PBUser user;
    user.set_uid(7);
    user.set_balance(3.456f);
    user.set_dailyincome(0.005f);
    user.set_missionincome(12);
    user.set_inviteincome(-1.5f);
    user.set_yesterdayinviteincome(1234567.25f);
    user.set_inviteamount(11);
    user.set_yesterdayinviteamount(2);

    EXPECT_EQ(uidString(user), "7");
    // 3.456 rounds to "3.46" and 0.005 shows as "0.00"; negative amounts keep their sign.
    EXPECT_EQ(balanceString(user), "3.46");
    EXPECT_EQ(dailyIncomeString(user), "0.00");
    EXPECT_EQ(missionIncomeString(user), "12.00");
    EXPECT_EQ(inviteIncomeString(user), "-1.50");
    // 1234567.25 fits exactly in a float, so all of its digits print.
    EXPECT_EQ(yesterdayInviteIncomeString(user), "1234567.25");
    EXPECT_EQ(inviteAmountString(user), "11");
    EXPECT_EQ(yesterdayinviteAmountString(user), "2");
}

// Unset fields read as zero and format like any other zero.
TEST_F(MemberDisplayTextsTest, AnAnswerWithoutFiguresShowsZeros) {
    const PBUser user;
    EXPECT_EQ(uidString(user), "0");
    EXPECT_EQ(balanceString(user), "0.00");
    EXPECT_EQ(inviteAmountString(user), "0");
}

// The text is computed on each call, so it follows a change made in place.
TEST_F(MemberDisplayTextsTest, BalanceFollowsAChangeInPlace) {
    PBUser user;
    user.set_balance(10);
    EXPECT_EQ(balanceString(user), "10.00");
    user.set_balance(2.5f);  // as after a withdrawal
    EXPECT_EQ(balanceString(user), "2.50");
}

// Sex and level use the same inputs: sex names only 1 and 2, and any other value gives "未知". Level
// images exist only for 1 to 4. sexArray lists the names in the order of values 0, 1 and 2.
TEST_F(MemberDisplayTextsTest, SexAndLevel) {
    struct Case {
        int32_t value;
        std::string sex;
        std::optional<std::string> levelImage;
    };
    const Case cases[] = {
        {-1, "未知", std::nullopt}, {0, "未知", std::nullopt}, {1, "男", "bronze"},       {2, "女", "silver"},
        {3, "未知", "gold"},        {4, "未知", "drill"},      {5, "未知", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        PBUser user;
        user.set_sex(c.value);
        user.set_level(c.value);
        EXPECT_EQ(sexString(user), c.sex);
        EXPECT_EQ(levelImageName(user), c.levelImage);
    }
    EXPECT_EQ(sexArray(), (std::vector<std::string>{"未知", "男", "女"}));
}

// A blank province such as " " is dropped like a missing one. A single side shows alone, with no
// space added, and neither side gives an empty string.
TEST_F(MemberDisplayTextsTest, AreaJoinsProvinceAndCity) {
    struct Case {
        std::optional<std::string> province;
        std::optional<std::string> city;
        std::string area;
    };
    const Case cases[] = {
        {"广东", "深圳", "广东 深圳"}, {"广东", std::nullopt, "广东"},   {std::nullopt, "深圳", "深圳"},
        {" ", "深圳", "深圳"},         {std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area);
        PBUserInfo info;
        if (c.province) info.set_province(*c.province);
        if (c.city) info.set_city(*c.city);
        EXPECT_EQ(areaString(info), c.area);
    }
}

// Statuses 0 to 3 have texts and any other has none; the message overload and the raw-status
// overload must agree.
TEST_F(MemberDisplayTextsTest, IdCardStatusTexts) {
    struct Case {
        int32_t status;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {0, "未绑定"},     {1, "审核通过"},   {2, "正在审核"},
        {3, "审核不通过"}, {4, std::nullopt}, {-1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        PBUserIdCardInfo info;
        info.set_status(c.status);
        EXPECT_EQ(idCardStatusString(info), c.text);
        EXPECT_EQ(idCardStatusString(c.status), c.text);
    }
}

}  // namespace
}  // namespace tvk
