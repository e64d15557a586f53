/*
 * Checks the earning operations (red-packet waves, the daily check-in and withdrawals) through the
 * app's models, against a per-test sample server from the shared fixture. Each test logs the
 * sample member in where the operation needs one, calls the model with a catcher and waits with
 * await. It then reads either the result or the error code. Balances are read back from the
 * current user that the models update, and wave times are compared against the wall clock in
 * seconds.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "accounts/MUser.h"
#include "earnings/MHongBao.h"
#include "earnings/MMoney.h"
#include "tests/tools/SampleServerFixture.h"

namespace {

using testsupport::ErrorOutcome;
using testsupport::Outcome;
using tvk::MHongBao;
using tvk::MMoney;
using tvk::MUser;

// Wall-clock seconds since the epoch, narrowed to the int32 that nextTime and the wave start times
// use.
int32_t realNow() {
    using namespace std::chrono;
    return static_cast<int32_t>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

class SampleEarningsTest : public sampletest::SampleServerTest {
  protected:
    // Every posted wave, with both time arguments at 0. An error fails the test and yields an
    // empty list.
    MHongBao::Waves waves() {
        auto model = std::make_shared<MHongBao>();
        Outcome<std::optional<MHongBao::Waves>> outcome;
        model->getHongBaoListWithPushTime(0, 0, outcome.catcher());
        await(outcome);
        EXPECT_FALSE(outcome.error);
        return outcome.result.value_or(MHongBao::Waves{});
    }

    // Returns the whole outcome without asserting, so each case can check either the packet or the
    // error code.
    Outcome<std::shared_ptr<const PBReceiveHongBaoResult>> grab(int32_t idx) {
        auto model = std::make_shared<MHongBao>();
        Outcome<std::shared_ptr<const PBReceiveHongBaoResult>> outcome;
        model->qiangHongBaoLaLaLa(idx, outcome.catcher());
        await(outcome);
        return outcome;
    }
};

// A window opened right after the server starts counts down to a wave that opens within a minute.
TEST_F(SampleEarningsTest, TheClockCountsDownToAWaveWithinAMinuteOfStart) {
    ErrorOutcome clock;
    MHongBao::getHongBaoTimer(clock.catcher());
    await(clock);
    ASSERT_FALSE(clock.error);
    // The next wave must be strictly in the future and at most 60 seconds away. That holds only
    // for a window opened soon after the server starts.
    const int32_t next = MHongBao::nextTime();
    EXPECT_GT(next, realNow());
    EXPECT_LE(next, realNow() + 60);
    // rfind at 0 checks that the countdown text begins with the prefix shown.
    EXPECT_EQ(MHongBao::startTimeString().rfind("红包开抢倒计时", 0), 0u) << MHongBao::startTimeString();
}

TEST_F(SampleEarningsTest, ListsPostedWavesOldestFirstAndGrabsOnlyOpenOnesOnce) {
    ASSERT_FALSE(logIn());
    const auto list = waves();
    ASSERT_GE(list.size(), 2u);
    for (size_t i = 1; i < list.size(); ++i) {
        // Push times rise strictly, so the last entry is the newest wave.
        EXPECT_LT(list[i - 1]->hongBao().pushtime(), list[i]->hongBao().pushtime());
    }
    const PBHongBao& coming = list.back()->hongBao();
    const PBHongBao& open = list[list.size() - 2]->hongBao();
    // The newest wave has not opened yet and the one before it has. The cases below depend on that
    // split.
    ASSERT_GT(coming.starttime(), realNow()) << "the newest wave is the one the countdown leads to";
    ASSERT_LE(open.starttime(), realNow());

    struct Case {
        int32_t idx;
        std::optional<int64_t> code;  // nothing: a red packet
    };
    // The cases run in order and the second depends on the first. The open wave's first grab pays
    // out, a second grab of it gives -1, and the wave that has not opened gives -3.
    const Case cases[] = {{open.idx(), std::nullopt}, {open.idx(), -1}, {coming.idx(), -3}};
    // The balance before any grab, compared after the user is refreshed from the server.
    const float balance = MUser::currentUser()->balance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.idx);
        const auto outcome = grab(c.idx);
        if (!c.code) {
            ASSERT_FALSE(outcome.error) << outcome.error->failureReason.value_or("");
            ASSERT_TRUE(outcome.result);
            EXPECT_GT(outcome.result->money(), 0.0f);
        } else {
            ASSERT_TRUE(outcome.error);
            EXPECT_EQ(outcome.error->code, *c.code);
        }
    }
    ErrorOutcome refreshed;
    MUser::refreshUserFromNet(refreshed.catcher());
    await(refreshed);
    // The grabbed money shows in the balance only after the current user is refreshed from the
    // server.
    EXPECT_GT(MUser::currentUser()->balance(), balance);
}

TEST_F(SampleEarningsTest, ChecksInOnceADay) {
    ASSERT_FALSE(logIn());
    Outcome<float> first;
    MMoney::userCheckIn([&](std::optional<base::Error> e, float income) { first.catcher()(income, e); });
    await(first);
    ASSERT_FALSE(first.error);
    // The sample member starts at 86.5, as the program test's reset case also expects, so one
    // check-in of 0.5 gives 87.0.
    EXPECT_FLOAT_EQ(first.result, 0.5f);
    EXPECT_FLOAT_EQ(MUser::currentUser()->balance(), 87.0f);

    Outcome<float> second;
    MMoney::userCheckIn([&](std::optional<base::Error> e, float income) { second.catcher()(income, e); });
    await(second);
    // A second check-in on the same day is refused with code -1.
    ASSERT_TRUE(second.error);
    EXPECT_EQ(second.error->code, -1);
}

TEST_F(SampleEarningsTest, AWithdrawalLowersTheBalanceAndJoinsTheRecordsUnderReview) {
    ASSERT_FALSE(logIn());
    auto money = std::make_shared<MMoney>();
    PBApplyCashParams params;
    params.set_money(30);
    params.set_cashtype(1);
    params.set_alipayaccount("xiaoyue@example.com");
    params.set_alipayname("林小悦");
    ErrorOutcome applied;
    money->applyCashWithParams(params, applied.catcher());
    await(applied);
    ASSERT_FALSE(applied.error) << applied.error->failureReason.value_or("");
    // No check-in happened on this server, so the balance is 86.5 less the 30 withdrawn.
    EXPECT_FLOAT_EQ(MUser::currentUser()->balance(), 56.5f);

    // More than is left: the server refuses it too, whatever the app checked.
    params.set_money(100);
    // Replacing the current user with a copy changes only the app's local balance. The server
    // still holds 56.5, which is below the 100 asked.
    auto user = std::make_shared<PBUser>(*MUser::currentUser());
    user->set_balance(1000);
    MUser::setCurrentUser(*user);
    ErrorOutcome refused;
    money->applyCashWithParams(params, refused.catcher());
    await(refused);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->domain, "接口错误");
    EXPECT_EQ(refused.error->failureReason, "现有余额不足以提现");

    Outcome<std::optional<MMoney::CashRecords>> records;
    money->getUserCashRecords(records.catcher());
    await(records);
    ASSERT_TRUE(records.result);
    ASSERT_FALSE(records.result->empty());
    // The first record is the accepted 30, with status 1. The refused 100 is not the record in
    // front.
    EXPECT_FLOAT_EQ(records.result->front().money(), 30.0f);
    EXPECT_EQ(records.result->front().status(), 1);
}

}  // namespace
