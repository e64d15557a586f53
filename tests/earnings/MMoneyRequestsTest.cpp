/*
 * Tests MMoney's network calls against the scripted server: check-in, the follower notification,
 * cash withdrawal with its local checks, the three record lists, and the income ranking. Each test
 * queues answers per path and calls a static or instance method with a catcher. After waiting, it
 * checks the completion arguments, the recorded request bodies, the current user's balance, how
 * many user-info notifications were posted, and the caches. Held answers with roundTrip show that
 * freeing the caller or clearing the user queue means a completion never runs. The ranking still
 * completes after the queue is cleared.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/MUser.h"
#include "accounts/MUserStatic.h"
#include "core/net/NetDataParser.h"
#include "core/net/TVKConnection.h"
#include "core/store/TVKCache.h"
#include "earnings/MMoney.h"
#include "platform/base/NotificationCenter.h"
#include "tests/support/Outcome.h"
#include "tests/support/RequestFixture.h"
#include "tests/support/Session.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServer.h"

namespace {

using testsupport::envelopeWith;
using testsupport::ErrorOutcome;
using testsupport::Outcome;
using tvk::MMoney;
using tvk::MUser;

// Server paths that answers are queued on and that recorded requests are looked up by.
constexpr const char* kCheckInPath = "income/checkIn";
constexpr const char* kNotifyPath = "income/notifyFollowers";
constexpr const char* kApplyCashPath = "income/applyCash";
constexpr const char* kCashRecordsPath = "income/getCashRecords";
constexpr const char* kMissionRecordsPath = "income/getMissionIncomeRecords";
constexpr const char* kInviteRecordsPath = "income/getInviteIncomeRecords";
constexpr const char* kRankPath = "income/getIncomeRanks";

// Captures what the check-in completion receives. The income starts at -1 so a completion that
// never ran can be told apart from one that passed an income of 0.
struct CheckInOutcome {
    int calls = 0;
    std::optional<base::Error> error;
    float income = -1;

    // The lambda captures this, so the outcome must outlive the request it is handed to.
    MMoney::CheckInCompletion catcher() {
        return [this](std::optional<base::Error> e, float i) {
            ++calls;
            error = std::move(e);
            income = i;
        };
    }
};

template <class Message>
base::Bytes bytesOf(const Message& message) {
    return message.SerializePartialAsString();
}

// Fills the status, type and time with fixed values. Tests compare only the money amounts.
PBCashRecordList cashRecords(std::initializer_list<float> amounts) {
    PBCashRecordList list;
    for (float amount : amounts) {
        auto* record = list.add_recordarray();
        record->set_money(amount);
        record->set_status(1);
        record->set_cashtype(2);
        record->set_cashtime(1773500000);
    }
    return list;
}

PBUserIncomeRankList ranking(std::initializer_list<const char*> nicknames) {
    PBUserIncomeRankList list;
    for (const char* nickname : nicknames) list.add_rankarray()->set_nickname(nickname);
    return list;
}

std::vector<float> amountsOf(const MMoney::CashRecords& records) {
    std::vector<float> amounts;
    for (const auto& record : records) amounts.push_back(record.money());
    return amounts;
}

std::vector<std::string> rowsOf(const MMoney::IncomeRanks& ranks) {
    std::vector<std::string> rows;
    for (const auto& row : ranks) rows.push_back(row.numberString + " " + row.rank.nickname());
    return rows;
}

// Gives -1 when no user is logged in, so a logged-out state never matches a real balance.
float balance() { return MUser::currentUser() ? MUser::currentUser()->balance() : -1; }

class MMoneyRequestsTest : public testsupport::RequestFixture {
  protected:
    std::shared_ptr<MMoney> model = std::make_shared<MMoney>();

    int userInfoPosts = 0;
    // Counts user-info notifications for the fixture's whole lifetime. Tests use the count to see
    // whether a balance update was announced.
    base::Observation userInfoObservation = base::NotificationCenter::defaultCenter().addObserver(
        tvk::kUserDidGetUserInfoNotificationKey, nullptr,
        [this](const base::Notification&) { ++userInfoPosts; });

    // Gives the member a known starting balance and the token "token-<uid>" that
    // expectTokenParamsSentTo expects.
    static void logIn(int uid, float balance) {
        PBUser user;
        user.set_uid(uid);
        user.set_balance(balance);
        testsupport::logIn(user, "token-" + std::to_string(uid));
    }

    // A request of its own, sent after the one before was let go: once it is back, an answer to the
    // earlier request would have arrived as well.
    void roundTrip() {
        // Uses the static notifyFollowers, which needs no model instance, so it still works after
        // the test has freed its model.
        server.answer(kNotifyPath, envelopeWith(1, ""));
        ErrorOutcome outcome;
        MMoney::notifyFollowers(outcome.catcher());
        waitFor(outcome);
    }

    void expectTokenParamsSentTo(const char* path, int uid) {
        // Requires exactly one request on the path, carrying this member's uid and token.
        auto sent = server.requestMessages<PBUserTokenParams>(path);
        ASSERT_EQ(sent.size(), 1u) << path;
        EXPECT_EQ(sent[0].uid(), uid) << path;
        EXPECT_EQ(sent[0].token(), "token-" + std::to_string(uid)) << path;
    }
};

TEST_F(MMoneyRequestsTest, CheckInHandsOverTheIncomeAndStoresTheNewBalance) {
    logIn(42, 10);
    PBUserCheckInResponse answer;
    answer.set_income(1.5f);
    answer.set_balance(11.5f);
    // Income 1.5 is handed to the completion, and balance 11.5 replaces the starting 10.
    server.answer(kCheckInPath, envelopeWith(1, "", bytesOf(answer)));
    CheckInOutcome outcome;
    MMoney::userCheckIn(outcome.catcher());
    waitFor(outcome);

    EXPECT_FALSE(outcome.error);
    EXPECT_FLOAT_EQ(outcome.income, 1.5f);
    EXPECT_FLOAT_EQ(balance(), 11.5f);
    EXPECT_EQ(userInfoPosts, 1);
    expectTokenParamsSentTo(kCheckInPath, 42);
}

TEST_F(MMoneyRequestsTest, CallsWithoutACompletionStillDoTheirWork) {
    logIn(42, 100);
    PBUserCheckInResponse checkIn;
    checkIn.set_income(1);
    checkIn.set_balance(101);
    PBUserBalance afterCash;
    afterCash.set_balance(71);
    server.answer(kCheckInPath, envelopeWith(1, "", bytesOf(checkIn)));
    server.answer(kNotifyPath, envelopeWith(1, ""));
    server.answer(kApplyCashPath, envelopeWith(1, "", bytesOf(afterCash)));
    server.answer(kCashRecordsPath, envelopeWith(1, "", bytesOf(cashRecords({30}))));
    server.answer(kRankPath, envelopeWith(1, "", bytesOf(ranking({"甲"}))));

    // Waits for the balance to become 101 before withdrawing, so the 30 is checked against the new
    // balance.
    MMoney::userCheckIn(nullptr);
    ASSERT_TRUE(runUntil([] { return balance() == 101; }));
    MMoney::notifyFollowers(nullptr);
    PBApplyCashParams refused;  // no amount: refused at once
    model->applyCashWithParams(refused, nullptr);
    PBApplyCashParams cash;
    cash.set_cashtype(2);
    cash.set_money(30);
    // A 30 withdrawal of type 2, after which the server reports a balance of 71.
    model->applyCashWithParams(cash, nullptr);
    ASSERT_TRUE(runUntil([] { return balance() == 71; }));
    model->getUserCashRecords(nullptr);
    model->getUserIncomeRank(nullptr);
    // Waits on both the instance's set and the class owner's set, covering the instance calls and
    // the static ones.
    ASSERT_TRUE(runUntil([&] {
        return model->strongObjectManager().strongObjects().empty() &&
               tvk::classOwner<MMoney>().strongObjectManager().strongObjects().empty();
    }));
    EXPECT_EQ(amountsOf(MMoney::userCashRecordsCache()), (std::vector<float>{30}));
    EXPECT_EQ(MMoney::userIncomeRankCache().size(), 1u);
    EXPECT_EQ(server.requestCount(kNotifyPath), 1u);
    // Only the valid withdrawal reached the server.
    EXPECT_EQ(server.requestCount(kApplyCashPath), 1u);
}

TEST_F(MMoneyRequestsTest, CheckInWithoutANewBalanceKeepsTheOldOne) {
    PBUserCheckInResponse incomeOnly;
    incomeOnly.set_income(2);
    struct Case {
        const char* what;
        testsupport::Reply reply;
        std::optional<int64_t> errorCode;
        float income;
    };
    // A refusal ignores the income in its data and gives 0. Missing, empty or unparseable data
    // fails with code -1. An answer without a balance succeeds with income 2, but the balance
    // stays at 10.
    const Case cases[] = {
        {"a refusal", envelopeWith(-5, "今天已经签到过了", bytesOf(incomeOnly)), -5, 0},
        // Confirmed without a result: a failure, as a grab without one is.
        {"no data", envelopeWith(1, ""), -1, 0},
        {"empty data", envelopeWith(1, "", base::Bytes()), -1, 0},
        {"bytes that are not an answer", envelopeWith(1, "", base::Bytes("\xff\xff\xff")), -1, 0},
        {"an answer without the balance", envelopeWith(1, "", bytesOf(incomeOnly)), std::nullopt, 2},
    };
    logIn(42, 10);
    for (const auto& c : cases) {
        server.answer(kCheckInPath, c.reply);
        CheckInOutcome outcome;
        MMoney::userCheckIn(outcome.catcher());
        waitFor(outcome);
        // Reduces the error to its code, or nullopt when there is none, for comparison with the
        // case.
        EXPECT_EQ(outcome.error ? std::optional(outcome.error->code) : std::nullopt, c.errorCode) << c.what;
        EXPECT_FLOAT_EQ(outcome.income, c.income) << c.what;
        EXPECT_FLOAT_EQ(balance(), 10) << c.what;
    }
    // No case stored a balance, and none posted the user-info notification.
    EXPECT_EQ(userInfoPosts, 0);
}

TEST_F(MMoneyRequestsTest, FollowerWakeUpReportsOnlyTheError) {
    logIn(42, 10);
    // A success answer with stray data still reports no error, so the data is not parsed.
    server.answer(kNotifyPath, envelopeWith(1, "", base::Bytes("\xff")));
    ErrorOutcome woken;
    MMoney::notifyFollowers(woken.catcher());
    waitFor(woken);
    EXPECT_FALSE(woken.error);
    expectTokenParamsSentTo(kNotifyPath, 42);

    server.answer(kNotifyPath, envelopeWith(-7, "今天已经提醒过了"));
    ErrorOutcome refused;
    MMoney::notifyFollowers(refused.catcher());
    waitFor(refused);
    ASSERT_TRUE(refused.error);
    // The refusal arrives in the interface error domain with the server's code and message
    // unchanged.
    EXPECT_EQ(refused.error->domain, "接口错误");
    EXPECT_EQ(refused.error->code, -7);
    EXPECT_EQ(refused.error->failureReason, "今天已经提醒过了");
}

TEST_F(MMoneyRequestsTest, WithdrawalChecksReportOneMessageAtOnceAndSendNothing) {
    struct Case {
        int cashType;
        const char* name;
        const char* account;
        float money;
        std::optional<float> balance;  // nothing: logged out
        const char* message;
    };
    // Each case yields exactly one message. When the balance is short, that message wins over a
    // bad type (type 3 with balance 10) and over an empty Alipay name (50.01 of 50). A withdrawal
    // of 0.005 is refused just as 0 is.
    const Case cases[] = {
        {1, "", "", 0, 100, "请输入提现金额"},
        {2, "", "", 0.005f, 100, "请输入提现金额"},
        {1, "", "a@example.com", 30, 100, "支付宝姓名不能为空"},
        {1, "", "", 30, 100, "支付宝姓名不能为空"},
        {1, "张三", " \t ", 30, 100, "支付宝账号不能为空"},
        {0, "", "", 30, 100, "提现类型错误"},
        {3, "", "", 30, 100, "提现类型错误"},
        {3, "", "", 30, 10, "现有余额不足以提现"},
        {1, "", "", 50.01f, 50, "现有余额不足以提现"},
        {2, "", "", 30, std::nullopt, "现有余额不足以提现"},
    };
    for (const auto& c : cases) {
        if (c.balance) {
            logIn(42, *c.balance);
        } else {
            // Clears the login so there is no current user, and the balance check must fail.
            tvk::MUserStatic::instance()->setLoginResponse(nullptr);
        }
        PBApplyCashParams params;
        params.set_cashtype(c.cashType);
        params.set_alipayname(c.name);
        params.set_alipayaccount(c.account);
        params.set_money(c.money);
        ErrorOutcome outcome;
        model->applyCashWithParams(params, outcome.catcher());
        // The completion has already run once before any waiting, so the checks finish
        // synchronously.
        ASSERT_EQ(outcome.calls, 1) << c.message;
        ASSERT_TRUE(outcome.error) << c.message;
        // Every check failure uses the same domain with code 0.
        EXPECT_EQ(*outcome.error, base::Error::make("提现错误", 0, c.message));
        // A failed check leaves the caller's params without login info.
        EXPECT_FALSE(params.has_logininfo()) << c.message;
    }
    PBApplyCashParams empty;
    model->applyCashWithParams(empty, nullptr);  // a failed check without a completion to call
    roundTrip();
    // None of the failed checks, including the one without a completion, sent a request.
    EXPECT_EQ(server.requestCount(kApplyCashPath), 0u);
}

TEST_F(MMoneyRequestsTest, WechatWithdrawalOfTheWholeBalanceIsSentAndLeavesTheAlipayPair) {
    // The balance equals the withdrawal of 50, and the request is still accepted.
    logIn(42, 50);
    MMoney::cacheAlipayAccount("old@example.com", "旧名");
    PBApplyCashParams params;
    params.set_cashtype(2);
    // Typed before the member switched to WeChat: stays on the form, is not sent.
    params.set_alipayaccount("typed@example.com");
    params.set_alipayname("某人");
    params.set_money(50);
    PBUserBalance answer;
    answer.set_balance(0);
    server.answer(kApplyCashPath, envelopeWith(1, "", bytesOf(answer)));
    ErrorOutcome outcome;
    model->applyCashWithParams(params, outcome.catcher());
    // A request that passes the checks does not complete synchronously.
    EXPECT_EQ(outcome.calls, 0) << "a checked request completes with its answer";
    EXPECT_EQ(params.logininfo().uid(), 42) << "the form's request carries the login info";
    waitFor(outcome);

    EXPECT_FALSE(outcome.error);
    auto sent = server.requestMessages<PBApplyCashParams>(kApplyCashPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].logininfo().uid(), 42);
    EXPECT_EQ(sent[0].logininfo().token(), "token-42");
    EXPECT_FLOAT_EQ(sent[0].money(), 50);
    EXPECT_EQ(sent[0].cashtype(), 2);
    // The Alipay fields are left out of the sent copy only. The caller's params keep them, and the
    // stored pair is unchanged.
    EXPECT_FALSE(sent[0].has_alipayaccount());
    EXPECT_FALSE(sent[0].has_alipayname());
    EXPECT_EQ(params.alipayaccount(), "typed@example.com");
    EXPECT_FLOAT_EQ(balance(), 0);
    EXPECT_EQ(userInfoPosts, 1);
    EXPECT_EQ(MMoney::alipayAccountCache(), "old@example.com");
    EXPECT_EQ(MMoney::alipayNameCache(), "旧名");
}

TEST_F(MMoneyRequestsTest, AlipayWithdrawalKeepsThePairItSentOnlyOnSuccess) {
    logIn(42, 100);
    MMoney::cacheAlipayAccount("old@example.com", "旧名");
    PBApplyCashParams params;
    params.set_cashtype(1);
    params.set_money(30);
    params.set_alipayaccount("new@example.com");
    params.set_alipayname("新名");

    // The refused withdrawal leaves both the stored pair and the balance as they were.
    server.answer(kApplyCashPath, envelopeWith(-9, "账户异常"));
    ErrorOutcome refused;
    model->applyCashWithParams(params, refused.catcher());
    waitFor(refused);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->failureReason, "账户异常");
    EXPECT_EQ(MMoney::alipayAccountCache(), "old@example.com");
    EXPECT_FLOAT_EQ(balance(), 100);

    PBUserBalance answer;
    answer.set_balance(70);
    // Held so the form can be edited while the accepted request is in flight.
    server.answer(kApplyCashPath, envelopeWith(1, "", bytesOf(answer)).held());
    ErrorOutcome accepted;
    model->applyCashWithParams(params, accepted.catcher());
    waitUntilHeld(kApplyCashPath);
    params.set_alipayaccount("typed@example.com");  // the form is edited while the request runs
    server.release(kApplyCashPath);
    waitFor(accepted);
    EXPECT_FALSE(accepted.error);
    EXPECT_FLOAT_EQ(balance(), 70);
    // The stored pair is the one that was sent, not the form's later edit.
    EXPECT_EQ(MMoney::alipayAccountCache(), "new@example.com");
    EXPECT_EQ(MMoney::alipayNameCache(), "新名");
}

TEST_F(MMoneyRequestsTest, RecordListsAreHandedOverWholeAndCachedForTheMember) {
    logIn(42, 0);
    PBMissionIncomeRecordList missions;
    missions.add_recordarray()->set_content("分享文章");
    PBInviteIncomeRecordList invites;
    invites.add_recordarray()->set_nickname("徒弟");
    server.answer(kCashRecordsPath, envelopeWith(1, "", bytesOf(cashRecords({30, 50}))));
    server.answer(kMissionRecordsPath, envelopeWith(1, "", bytesOf(missions)));
    server.answer(kInviteRecordsPath, envelopeWith(1, "", bytesOf(invites)));
    Outcome<std::optional<MMoney::CashRecords>> cash;
    Outcome<std::optional<MMoney::MissionIncomeRecords>> mission;
    Outcome<std::optional<MMoney::InviteIncomeRecords>> invite;
    model->getUserCashRecords(cash.catcher());
    model->getUserMissionIncomeRecords(mission.catcher());
    model->getUserInviteIncomeRecords(invite.catcher());
    waitFor(cash);
    waitFor(mission);
    waitFor(invite);

    EXPECT_FALSE(cash.error || mission.error || invite.error);
    ASSERT_TRUE(cash.result && mission.result && invite.result);
    EXPECT_EQ(amountsOf(*cash.result), (std::vector<float>{30, 50}));
    EXPECT_EQ(amountsOf(MMoney::userCashRecordsCache()), (std::vector<float>{30, 50}));
    ASSERT_EQ(mission.result->size(), 1u);
    EXPECT_EQ((*mission.result)[0].content(), "分享文章");
    ASSERT_EQ(MMoney::missionIncomeRecordsCache().size(), 1u);
    ASSERT_EQ(invite.result->size(), 1u);
    EXPECT_EQ(MMoney::inviteIncomeRecordsCache().at(0).nickname(), "徒弟");
    // Each list request carries the member's token params.
    for (const char* path : {kCashRecordsPath, kMissionRecordsPath, kInviteRecordsPath})
        expectTokenParamsSentTo(path, 42);
}

TEST_F(MMoneyRequestsTest, RecordListAnswersReplaceTheCacheAndErrorsKeepIt) {
    logIn(42, 0);
    struct Case {
        const char* what;
        testsupport::Reply reply;
        std::optional<std::vector<float>> result;
        std::vector<float> cached;
    };
    // Error or unparseable answers keep the last stored list, even when the error reply carries
    // list bytes. An empty list gives an empty result and empties the cache.
    const Case cases[] = {
        {"a list", envelopeWith(1, "", bytesOf(cashRecords({30}))), std::vector<float>{30}, {30}},
        {"a server error", envelopeWith(-3, "稍后再试", bytesOf(cashRecords({50}))), std::nullopt, {30}},
        {"bytes that are not a list", envelopeWith(1, "", base::Bytes("\xff\xff")), std::nullopt, {30}},
        {"a list again", envelopeWith(1, "", bytesOf(cashRecords({100}))), std::vector<float>{100}, {100}},
        {"no records", envelopeWith(1, "", bytesOf(cashRecords({}))), std::vector<float>{}, {}},
    };
    for (const auto& c : cases) {
        server.answer(kCashRecordsPath, c.reply);
        Outcome<std::optional<MMoney::CashRecords>> outcome;
        // A fresh instance per case, showing that the cache is shared rather than held per
        // instance.
        auto caller = std::make_shared<MMoney>();
        caller->getUserCashRecords(outcome.catcher());
        waitFor(outcome);
        EXPECT_EQ(outcome.error.has_value(), !c.result) << c.what;
        EXPECT_EQ(outcome.result ? std::optional(amountsOf(*outcome.result)) : std::nullopt, c.result)
            << c.what;
        EXPECT_EQ(amountsOf(MMoney::userCashRecordsCache()), c.cached) << c.what;
    }
    // After the empty list, the stored entry is gone rather than holding an empty list.
    EXPECT_EQ(tvk::TVKCache::objectForKey(MMoney::userCashRecordsCacheKey(), tvk::TVKCacheTypeFile),
              std::nullopt);
}

TEST_F(MMoneyRequestsTest, RankingIsNumberedCachedAndSentWithoutRequestBytes) {
    server.answer(kRankPath, envelopeWith(1, "", bytesOf(ranking({"甲", "乙", "丙"}))));
    Outcome<std::optional<MMoney::IncomeRanks>> outcome;
    model->getUserIncomeRank(outcome.catcher());
    waitFor(outcome);
    EXPECT_FALSE(outcome.error);
    ASSERT_TRUE(outcome.result);
    const std::vector<std::string> expected = {"NO.1 甲", "NO.2 乙", "NO.3 丙"};
    EXPECT_EQ(rowsOf(*outcome.result), expected);
    EXPECT_EQ(rowsOf(MMoney::userIncomeRankCache()), expected);
    auto sent = server.requests(kRankPath);
    ASSERT_EQ(sent.size(), 1u);
    // The ranking request carries no data part at all.
    EXPECT_FALSE(sent[0].has_data_p());

    // A server error that carries ranking bytes neither returns them nor replaces the cached rows.
    server.answer(kRankPath, envelopeWith(-3, "稍后再试", bytesOf(ranking({"丁"}))));
    Outcome<std::optional<MMoney::IncomeRanks>> failed;
    model->getUserIncomeRank(failed.catcher());
    waitFor(failed);
    EXPECT_TRUE(failed.error);
    EXPECT_EQ(failed.result, std::nullopt);
    EXPECT_EQ(rowsOf(MMoney::userIncomeRankCache()), expected);

    server.answer(kRankPath, envelopeWith(1, "", base::Bytes("\xff\xff")));
    Outcome<std::optional<MMoney::IncomeRanks>> foreign;
    model->getUserIncomeRank(foreign.catcher());
    waitFor(foreign);
    EXPECT_EQ(foreign.error, tvk::NetDataParser::parseDataError());
    EXPECT_EQ(foreign.result, std::nullopt);
    EXPECT_EQ(rowsOf(MMoney::userIncomeRankCache()), expected) << "an unreadable answer keeps the cache";
}

TEST_F(MMoneyRequestsTest, FreeingTheCallerCancelsItsRequest) {
    logIn(42, 100);
    server.answer(kCashRecordsPath, envelopeWith(1, "", bytesOf(cashRecords({30}))).held());
    Outcome<std::optional<MMoney::CashRecords>> outcome;
    model->getUserCashRecords(outcome.catcher());
    waitUntilHeld(kCashRecordsPath);
    // Freed while the answer is held: no completion runs and the cash cache is never written.
    model.reset();
    server.release(kCashRecordsPath);
    roundTrip();
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_TRUE(MMoney::userCashRecordsCache().empty());
}

TEST_F(MMoneyRequestsTest, LogoutCancelsTheUserQueueCallsButNotTheRanking) {
    logIn(42, 10);
    PBUserCheckInResponse answer;
    answer.set_income(1);
    answer.set_balance(11);
    server.answer(kCheckInPath, envelopeWith(1, "", bytesOf(answer)).held());
    server.answer(kRankPath, envelopeWith(1, "", bytesOf(ranking({"甲"}))).held());
    CheckInOutcome checkIn;
    Outcome<std::optional<MMoney::IncomeRanks>> rank;
    MMoney::userCheckIn(checkIn.catcher());
    model->getUserIncomeRank(rank.catcher());
    waitUntilHeld(kCheckInPath);
    waitUntilHeld(kRankPath);
    // Clears the queue while both answers are held. After release, only the ranking completes, and
    // the check-in neither calls back nor changes the balance of 10.
    tvk::TVKConnection::clearUserContentionQueue();
    server.releaseAll();
    waitFor(rank);
    roundTrip();
    EXPECT_EQ(checkIn.calls, 0);
    EXPECT_FLOAT_EQ(balance(), 10);
    ASSERT_TRUE(rank.result);
    EXPECT_EQ(rank.result->size(), 1u);
}

TEST_F(MMoneyRequestsTest, CallsWithoutACompletionStillUpdateAndCache) {
    logIn(42, 10);
    PBUserCheckInResponse answer;
    answer.set_income(1);
    answer.set_balance(11);
    server.answer(kCheckInPath, envelopeWith(1, "", bytesOf(answer)));
    server.answer(kCashRecordsPath, envelopeWith(1, "", bytesOf(cashRecords({30}))));
    server.answer(kRankPath, envelopeWith(1, "", bytesOf(ranking({"甲"}))));
    MMoney::userCheckIn(nullptr);
    model->getUserCashRecords(nullptr);
    model->getUserIncomeRank(nullptr);
    // With no completions to wait on, the test waits for the balance and both caches to change.
    ASSERT_TRUE(runUntil([] {
        return balance() == 11 && !MMoney::userCashRecordsCache().empty() &&
               !MMoney::userIncomeRankCache().empty();
    }));
}

}  // namespace
