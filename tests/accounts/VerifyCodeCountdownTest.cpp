/*
 * Checks the verify-code countdown kept by the shared user-static object. Each test installs a
 * listener that records every (state, seconds) tick, starts the timer and advances the test clock.
 * State 1 carries the seconds left, from 60 down to 1, once a second; a state 2 tick with 0 ends
 * it, after which currentTime reads -1. A start while counting is ignored, but a start when
 * currentTime reads 0 restarts at 60, and the timer runs without a listener.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "accounts/MUserStatic.h"
#include "tests/support/TestEnvironment.h"

namespace {

using tvk::MUserStatic;
using Tick = std::pair<int, int>;  // state, seconds

class VerifyCodeCountdownTest : public testsupport::TestEnvironment {
  protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        store = MUserStatic::instance();
        // The store is shared, so each setup replaces the listener and captures this so ticks land
        // in this fixture's vector.
        store->setVerifyCodeTimerBlock(
            [this](int state, int seconds) { ticks.emplace_back(state, seconds); });
    }

    std::shared_ptr<MUserStatic> store;
    std::vector<Tick> ticks;
};

TEST_F(VerifyCodeCountdownTest, CountsSixtySecondsOnTheClockThenFinishes) {
    // Before any start currentTime reads 0, the same value it reads in a countdown's last second.
    EXPECT_EQ(store->currentTime(), 0);
    store->startVerifyCodeTimer();
    EXPECT_EQ(ticks, (std::vector<Tick>{{1, 60}})) << "the first tick comes at once";

    // 59 seconds after the immediate tick give 59 more ticks, down to 1.
    runFor(59.0);
    ASSERT_EQ(ticks.size(), 60u);
    EXPECT_EQ(ticks.back(), Tick(1, 1));
    EXPECT_EQ(store->currentTime(), 0);

    runFor(1.0);
    ASSERT_EQ(ticks.size(), 61u);
    EXPECT_EQ(ticks.back(), Tick(2, 0));
    EXPECT_EQ(store->currentTime(), -1);
    for (int i = 0; i < 60; ++i) EXPECT_EQ(ticks[i], Tick(1, 60 - i));

    runFor(10.0);
    EXPECT_EQ(ticks.size(), 61u) << "the timer stopped";
}

TEST_F(VerifyCodeCountdownTest, StartWhileCountingChangesNothing) {
    store->startVerifyCodeTimer();
    runFor(35.0);
    // At 35 seconds the last tick carried 25, and currentTime reads one less, 24.
    ASSERT_EQ(store->currentTime(), 24);
    store->startVerifyCodeTimer();
    EXPECT_EQ(ticks.size(), 36u);
    runFor(0.5);
    EXPECT_EQ(ticks.size(), 36u);
    EXPECT_EQ(store->currentTime(), 24);
}

TEST_F(VerifyCodeCountdownTest, StartInTheLastSecondRestartsAtSixty) {
    store->startVerifyCodeTimer();
    runFor(59.0);
    ASSERT_EQ(store->currentTime(), 0);
    ticks.clear();

    // Restarting at zero replaces the old timer: one immediate 60, then one tick a second, ending
    // 60 seconds later.
    store->startVerifyCodeTimer();
    EXPECT_EQ(ticks, (std::vector<Tick>{{1, 60}}));
    runFor(1.0);
    EXPECT_EQ(ticks.back(), Tick(1, 59)) << "the old timer is gone, one tick a second";
    EXPECT_EQ(ticks.size(), 2u);
    runFor(59.0);
    EXPECT_EQ(ticks.back(), Tick(2, 0));
}

TEST_F(VerifyCodeCountdownTest, RunsAndEndsWithoutAListenerAndAgainAfterTheEnd) {
    // With no listener the countdown still runs and ends at -1, and a later start works from the
    // finished state.
    store->setVerifyCodeTimerBlock(nullptr);
    store->startVerifyCodeTimer();
    runFor(60.0);
    EXPECT_EQ(store->currentTime(), -1);

    store->setVerifyCodeTimerBlock([this](int state, int seconds) { ticks.emplace_back(state, seconds); });
    store->startVerifyCodeTimer();
    EXPECT_EQ(ticks, (std::vector<Tick>{{1, 60}}));
}

}  // namespace
