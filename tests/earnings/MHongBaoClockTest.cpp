/*
 * Covers the MHongBao countdown. setHongBaoTimer and getHongBaoTimer store the server's clock and
 * start times in MHongBaoCache, whose timeSpace holds the server-minus-device offset. nextTime
 * picks the next wave, and startTimeString formats it either as seconds left or as a clock time. A
 * string timer ticks every tenth of a second on a background queue and hands the text to the block
 * set with setHongBaoStringTimerBlock; TextRecorder records that text with the thread it ran on.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "earnings/MHongBao.h"
#include "earnings/MHongBaoCache.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Timer.h"
#include "tests/support/RequestFixture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServer.h"

namespace {

using testsupport::envelopeWith;
using tvk::MHongBao;
using tvk::MHongBaoCache;

constexpr const char* kTimerPath = "hongBao/getTimer";
// The server's clock runs this far ahead of the device in these tests.
constexpr int32_t kAhead = 1000;
// The server's now at the test start: 10:16:40 in the pinned time zone.
constexpr int32_t kServerNow = static_cast<int32_t>(testsupport::kTestStartTime) + kAhead;

// Start times are added in the given order, and that order affects which wave nextTime picks.
PBHongBaoTimer makeTimer(int32_t serverTime, std::initializer_list<int32_t> startTimes) {
    PBHongBaoTimer timer;
    timer.set_servertime(serverTime);
    for (int32_t start : startTimes) timer.add_starttimearray(start);
    return timer;
}

// What the countdown handed out, from whichever thread.
class TextRecorder {
  public:
    MHongBaoCache::StringTimerBlock block() {
        return [this](const std::string& text) {
            std::lock_guard lock(mutex_);
            texts_.push_back(text);
            onMain_.push_back(base::isMainThread());
        };
    }
    size_t count() const {
        std::lock_guard lock(mutex_);
        return texts_.size();
    }
    std::string text(size_t i) const {
        std::lock_guard lock(mutex_);
        return texts_.at(i);
    }
    bool onMain(size_t i) const {
        std::lock_guard lock(mutex_);
        return onMain_.at(i);
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> texts_;
    std::vector<bool> onMain_;
};

class MHongBaoClockTest : public testsupport::RequestFixture {
  protected:
    // One tick of the countdown: the timer falls due on the main loop and runs on a background queue.
    void tick(const TextRecorder& recorder) {
        // The countdown period is a tenth of a second. runUntil waits because the block runs on a
        // background queue and can record after runFor returns.
        const size_t before = recorder.count();
        runFor(0.1);
        ASSERT_TRUE(runUntil([&] { return recorder.count() > before; }));
    }
};

struct CountdownCase {
    const char* what;
    // Offsets are added to the server's now below. elapsed is the device time run before reading.
    std::vector<int32_t> startsAfterServerNow;
    base::TimeInterval elapsed;
    int32_t nextTime;  // 0 for none, else after the server's now
    const char* text;
};

class MHongBaoCountdownTextTest : public MHongBaoClockTest,
                                  public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(MHongBaoCountdownTextTest, NextWaveAndText) {
    const auto& c = GetParam();
    PBHongBaoTimer timer = makeTimer(kServerNow, {});
    for (int32_t start : c.startsAfterServerNow) timer.add_starttimearray(kServerNow + start);
    MHongBao::setHongBaoTimer(timer);
    runFor(c.elapsed);
    EXPECT_EQ(MHongBao::nextTime(), c.nextTime == 0 ? 0 : kServerNow + c.nextTime) << c.what;
    EXPECT_EQ(MHongBao::startTimeString(), c.text) << c.what;
}

// With the server at 10:16:40, 45 s left prints "45.0秒". For {300, 120}, 300 wins because the
// first future time in array order is used, not the earliest, which gives 10:21:40 shown as
// "10:21". For {61}, 0.9 s later 60.1 s remain, above 60, so "10:17" is named. {0} is not after
// now, and {1} has passed after 1.5 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, MHongBaoCountdownTextTest,
    ::testing::Values(CountdownCase{"no start times", {}, 0, 0, "暂无红包可抢"},
                      CountdownCase{"all in the past", {-10, -1}, 0, 0, "暂无红包可抢"},
                      CountdownCase{"starting right now", {0}, 0, 0, "暂无红包可抢"},
                      CountdownCase{"passed during the wait", {1}, 1.5, 0, "暂无红包可抢"},
                      CountdownCase{"first ahead in array order", {300, 120}, 0, 300, "下一波红包10:21开抢"},
                      CountdownCase{"past ones skipped", {-10, 45}, 0, 45, "红包开抢倒计时45.0秒"},
                      CountdownCase{"60 s left counts down", {60}, 0, 60, "红包开抢倒计时60.0秒"},
                      CountdownCase{"60.1 s left names the time", {61}, 0.9, 61, "下一波红包10:17开抢"},
                      CountdownCase{"tenths", {30}, 0.3, 30, "红包开抢倒计时29.7秒"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(MHongBaoClockTest, BeforeAnyClockAnswerThereIsNoWave) {
    EXPECT_EQ(MHongBaoCache::instance()->timer(), nullptr);
    // Before any clock answer there is no timer and the offset is zero.
    EXPECT_EQ(MHongBaoCache::instance()->timeSpace(), 0);
    EXPECT_EQ(MHongBao::nextTime(), 0);
    EXPECT_EQ(MHongBao::startTimeString(), "暂无红包可抢");
}

TEST_F(MHongBaoClockTest, ClockAnswerSetsTheOffsetWithItsFraction) {
    // The device clock moves 0.25 s before the answer, so the offset is the server's whole-second
    // time minus the device's fractional now: 1000 − 0.25 = 999.75.
    runFor(0.25);
    server.answer(kTimerPath,
                  envelopeWith(1, "", makeTimer(kServerNow, {kServerNow + 120}).SerializePartialAsString()));
    int calls = 0;
    std::optional<base::Error> error;
    MHongBao::getHongBaoTimer([&](std::optional<base::Error> e) {
        ++calls;
        error = e;
    });
    ASSERT_TRUE(runUntil([&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(error);
    EXPECT_DOUBLE_EQ(MHongBaoCache::instance()->timeSpace(), kAhead - 0.25);
    EXPECT_EQ(MHongBao::nextTime(), kServerNow + 120);
    // The clock request carries no data payload.
    EXPECT_FALSE(server.recordedRequests(kTimerPath).at(0).envelope->has_data_p());
}

TEST_F(MHongBaoClockTest, FailedOrUnreadableClockAnswersKeepTheStoredClock) {
    // The stored clock has a wave 45 s ahead, and every failing answer must leave it, so the text
    // stays "45.0秒".
    MHongBao::setHongBaoTimer(makeTimer(kServerNow, {kServerNow + 45}));
    struct Case {
        const char* what;
        testsupport::Reply reply;
        bool error;
    };
    const Case cases[] = {
        {"server error", envelopeWith(-1, "系统繁忙"), true},
        {"not a clock", envelopeWith(1, "", base::Bytes("\xff\xff\xff")), true},
    };
    for (const auto& c : cases) {
        server.answer(kTimerPath, c.reply);
        int calls = 0;
        std::optional<base::Error> error;
        MHongBao::getHongBaoTimer([&](std::optional<base::Error> e) {
            ++calls;
            error = e;
        });
        ASSERT_TRUE(runUntil([&] { return calls > 0; })) << c.what;
        EXPECT_EQ(error.has_value(), c.error) << c.what;
        EXPECT_EQ(MHongBao::startTimeString(), "红包开抢倒计时45.0秒") << c.what;
    }
    // Without a completion the answer is still stored.
    server.answer(kTimerPath,
                  envelopeWith(1, "", makeTimer(kServerNow, {kServerNow + 30}).SerializePartialAsString()));
    // No completion is given here; the answer is stored all the same.
    MHongBao::getHongBaoTimer();
    ASSERT_TRUE(runUntil([] { return MHongBao::nextTime() == kServerNow + 30; }));
}

TEST_F(MHongBaoClockTest, CountdownTellsAtOnceThenEveryTenthOnABackgroundQueue) {
    MHongBao::setHongBaoTimer(makeTimer(kServerNow, {kServerNow + 30}));
    TextRecorder first;
    MHongBao::setHongBaoStringTimerBlock(first.block());
    // Setting the block calls it at once on the main thread with the full 30.0 s.
    ASSERT_EQ(first.count(), 1u);
    EXPECT_EQ(first.text(0), "红包开抢倒计时30.0秒");
    EXPECT_TRUE(first.onMain(0));

    tick(first);
    EXPECT_EQ(first.text(1), "红包开抢倒计时29.9秒");
    EXPECT_FALSE(first.onMain(1));

    // A new block replaces the old one, which hears nothing more.
    TextRecorder second;
    MHongBao::setHongBaoStringTimerBlock(second.block());
    tick(second);
    // The new block's immediate call shows 29.9, so its tick shows 29.8, while the first block
    // stays at two texts.
    EXPECT_EQ(second.text(1), "红包开抢倒计时29.8秒");
    EXPECT_EQ(first.count(), 2u);

    // Stopped, the block stays stored but is not called; starting again calls it again.
    MHongBao::stopStringTimer();
    EXPECT_EQ(MHongBaoCache::instance()->stringTimer(), nullptr);
    runFor(1.0);
    EXPECT_EQ(second.count(), 2u);
    MHongBao::startStringTimer();
    tick(second);
    // 28.7 is 30 − (0.2 + 1.0 + 0.1). The value is not 28.8, so the restart itself handed out
    // nothing and this text comes from the tick.
    EXPECT_EQ(second.text(2), "红包开抢倒计时28.7秒");
}

TEST_F(MHongBaoClockTest, StartingTheCountdownAgainReplacesItsTimer) {
    TextRecorder recorder;
    MHongBao::setHongBaoStringTimerBlock(recorder.block());
    auto firstTimer = MHongBaoCache::instance()->stringTimer();
    MHongBao::startStringTimer();
    auto secondTimer = MHongBaoCache::instance()->stringTimer();
    ASSERT_NE(secondTimer, nullptr);
    EXPECT_NE(secondTimer, firstTimer);
    // Starting again invalidates the previous timer before installing a new one.
    EXPECT_FALSE(firstTimer->isValid());
    EXPECT_TRUE(secondTimer->isValid());
}

TEST_F(MHongBaoClockTest, CountdownWithoutABlockRunsButTellsNobody) {
    TextRecorder recorder;
    MHongBao::setHongBaoStringTimerBlock(recorder.block());
    MHongBao::setHongBaoStringTimerBlock(nullptr);
    // The only call is the one made when the recorder's block was set; clearing the block makes no
    // call.
    EXPECT_EQ(recorder.count(), 1u);
    auto timer = MHongBaoCache::instance()->stringTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isValid());
    // Fired by hand the tick runs here, finds no block and does nothing.
    timer->fire();
    EXPECT_EQ(recorder.count(), 1u);
}

}  // namespace
