/*
 * Answers the income requests of the sample server for the logged-in member: daily check-in, a
 * once-a-day follower reminder, cash withdrawal and the member's record lists. Each handler
 * resolves the member from the login in the request and answers tokenError when that fails. Daily
 * limits compare the day text from SampleWorld::dayOf with the one stored on the member. New
 * records go to the front of their lists, so the lists read newest first.
 */
#include <cmath>

#include "core/util/StringUtils.h"
#include "tools/sample_server/Answer.h"
#include "tools/sample_server/SampleWorld.h"

namespace sample {
namespace {

// Cash types the request may carry; any other value is refused.
constexpr int32_t kAlipay = 1;
constexpr int32_t kWechat = 2;
// Status given to every new withdrawal record.
constexpr int32_t kCashReviewing = 1;

// Once a day; a second check-in the same day answers -1, which the app shows as a tip.
Answer checkIn(SampleWorld& world, const base::Bytes& request) {
    Member* member = world.memberWithLogin(parseRequest<PBUserTokenParams>(request));
    if (!member) return tokenError();
    const std::string today = SampleWorld::dayOf(world.now());
    // Days are compared as the text dayOf gives, so the limit resets when that text changes, not
    // 24 hours after the last check-in.
    if (member->lastCheckInDay == today) return fail(-1, "您今天已经签到过了");
    member->lastCheckInDay = today;
    const float reward = world.checkInReward();
    member->user.set_balance(member->user.balance() + reward);
    member->user.set_dailyincome(member->user.dailyincome() + reward);
    PBMissionIncomeRecord record;
    record.set_income(reward);
    record.set_content(world.checkInRecordText());
    record.set_incometime(world.now());
    member->missionRecords.insert(member->missionRecords.begin(), record);
    PBUserCheckInResponse response;
    response.set_income(reward);
    response.set_balance(member->user.balance());
    return ok(response);
}

Answer notifyFollowers(SampleWorld& world, const base::Bytes& request) {
    Member* member = world.memberWithLogin(parseRequest<PBUserTokenParams>(request));
    if (!member) return tokenError();
    const std::string today = SampleWorld::dayOf(world.now());
    if (member->lastNotifyDay == today) return fail(0, "今天已经提醒过了，明天再来吧");
    member->lastNotifyDay = today;
    return ok();
}

// The server checks a withdrawal again whatever the app checked before sending it.
Answer applyCash(SampleWorld& world, const base::Bytes& request) {
    const auto params = parseRequest<PBApplyCashParams>(request);
    Member* member = world.memberWithLogin(params.logininfo());
    if (!member) return tokenError();
    if (params.cashtype() != kAlipay && params.cashtype() != kWechat) return fail(0, "提现类型错误");
    if (params.cashtype() == kAlipay &&
        (tvk::isEmptyString(params.alipayname()) || tvk::isEmptyString(params.alipayaccount()))) {
        return fail(0, "请填写支付宝账号和真实姓名");
    }
    if (params.cashtype() == kWechat && !member->user.didfollowwechat()) {
        return fail(0, "请先关注微信公众号再提现到微信");
    }
    // isfinite refuses NaN and infinity before the comparisons, which NaN would otherwise pass;
    // the least amount is 0.01.
    if (!std::isfinite(params.money()) || params.money() < 0.01f) return fail(0, "请输入提现金额");
    if (params.money() > member->user.balance()) return fail(0, "现有余额不足以提现");
    // The amount leaves the balance at once, before any review, and the answer carries the
    // remaining balance.
    member->user.set_balance(member->user.balance() - params.money());
    PBCashRecord record;
    record.set_money(params.money());
    record.set_status(kCashReviewing);
    record.set_cashtype(params.cashtype());
    record.set_cashtime(world.now());
    member->cashRecords.insert(member->cashRecords.begin(), record);
    PBUserBalance balance;
    balance.set_balance(member->user.balance());
    return ok(balance);
}

// One handler serves the three record lists: the caller names List, Record is deduced from the
// member pointer, and the records are copied in their stored order.
template <class List, class Record>
Answer recordList(SampleWorld& world, const base::Bytes& request, std::vector<Record> Member::*records) {
    Member* member = world.memberWithLogin(parseRequest<PBUserTokenParams>(request));
    if (!member) return tokenError();
    List list;
    for (const auto& record : member->*records) *list.add_recordarray() = record;
    return ok(list);
}

Answer incomeRanks(SampleWorld& world, const base::Bytes&) {
    PBUserIncomeRankList list;
    for (const auto& rank : world.incomeRanks()) *list.add_rankarray() = rank;
    return ok(list);
}

}  // namespace

void addIncomeOperations(OperationTable& table) {
    table["income/checkIn"] = checkIn;
    table["income/notifyFollowers"] = notifyFollowers;
    table["income/applyCash"] = applyCash;
    table["income/getCashRecords"] = [](SampleWorld& world, const base::Bytes& request) {
        return recordList<PBCashRecordList>(world, request, &Member::cashRecords);
    };
    table["income/getMissionIncomeRecords"] = [](SampleWorld& world, const base::Bytes& request) {
        return recordList<PBMissionIncomeRecordList>(world, request, &Member::missionRecords);
    };
    table["income/getInviteIncomeRecords"] = [](SampleWorld& world, const base::Bytes& request) {
        return recordList<PBInviteIncomeRecordList>(world, request, &Member::inviteRecords);
    };
    table["income/getIncomeRanks"] = incomeRanks;
}

}  // namespace sample
