/*
 * Exercises the main run loop, timers and dispatch queues against the manual clock of the test
 * environment. runUntilIdle runs only what is already due, and runFor advances the clock, running
 * delayed tasks and timers as they fall due. Timers can hand their action to a serial queue
 * instead of the main loop. Work from global or concurrent queues returns to the main thread
 * through dispatchMain. Several cases capture locals by reference, so each one waits for its
 * queued work before returning.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/DispatchQueue.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Timer.h"
#include "tests/support/TestEnvironment.h"

namespace {

using base::RunLoop;
using base::Timer;

class RunLoopTest : public testsupport::TestEnvironment {};

TEST_F(RunLoopTest, DelayedTasksRunAtTheirDueTimeInOrder) {
    std::vector<std::string> order;
    base::dispatchMainAfter(0.3, [&] {
        // Due 0.3 seconds in. The elapsed time rounded to whole seconds gives "c@0".
        order.push_back("c@" + std::to_string(int(base::now() - testsupport::kTestStartTime + 0.5)));
    });
    base::dispatchMainAfter(0.1, [&] { order.push_back("a"); });
    base::dispatchMainAfter(0.1, [&] { order.push_back("b"); });
    base::dispatchMain([&] { order.push_back("now"); });

    // Only the immediate task runs, because the clock has not moved and no delayed task is due
    // yet.
    runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"now"}));
    // Both 0.1-second tasks fall due and run in posting order. The 0.3-second task is still 0.1
    // seconds away.
    runFor(0.2);
    EXPECT_EQ(order, (std::vector<std::string>{"now", "a", "b"}));
    runFor(1);
    EXPECT_EQ(order, (std::vector<std::string>{"now", "a", "b", "c@0"}));
    // The two runFor calls advanced the manual clock by exactly 0.2 + 1 seconds.
    EXPECT_DOUBLE_EQ(base::now(), testsupport::kTestStartTime + 1.2);
}

// The wall clock may be set back or forward while the app runs; delays count on the clock that never
// steps back, so each still runs after its own span.
TEST_F(RunLoopTest, AWallClockSetBackOrForwardMovesNoDelay) {
    for (const double step : {-3600.0, 3600.0}) {
        SCOPED_TRACE(step);
        // Outlives the case: a task left over from it may still run in the next.
        auto ran = std::make_shared<bool>(false);
        base::dispatchMainAfter(1, [ran] { *ran = true; });
        const base::TimeInterval wall = base::now();
        // Moves only the wall clock, by one hour back and then one hour forward. The 1-second
        // delay must still end between 0.9 and 1.1 seconds of running.
        RunLoop::main().manualClock()->setWallTime(wall + step);
        EXPECT_DOUBLE_EQ(base::now(), wall + step) << "the wall clock reads as set";
        runFor(0.9);
        EXPECT_FALSE(*ran);
        runFor(0.2);
        EXPECT_TRUE(*ran);
    }
}

TEST_F(RunLoopTest, CancelledTaskNeverRuns) {
    bool ran = false;
    auto id = RunLoop::main().postAfter(1, [&] { ran = true; });
    // Cancelling with the id that postAfter returned removes the task before it is due.
    RunLoop::main().cancel(id);
    runFor(2);
    EXPECT_FALSE(ran);
}

TEST_F(RunLoopTest, TimersFireOnTheClockInOrder) {
    std::vector<std::string> fired;
    auto repeating = Timer::scheduled(0.1, true, [&] { fired.push_back("r"); });
    auto once = Timer::scheduled(0.25, false, [&] { fired.push_back("once"); });
    runFor(0.35);
    // Within 0.35 seconds the repeats at 0.1, 0.2 and 0.3 and the one-shot at 0.25 fire in clock
    // order. The one-shot is invalid once it has fired.
    EXPECT_EQ(fired, (std::vector<std::string>{"r", "r", "once", "r"}));
    EXPECT_FALSE(once->isValid());
    repeating->invalidate();
    runFor(1);
    // After invalidate, nothing more fires, even across another second.
    EXPECT_EQ(fired.size(), 4u);
}

TEST_F(RunLoopTest, TimerHoldsItsTargetWeakly) {
    auto target = std::make_shared<int>(0);
    std::weak_ptr<int> weakTarget = target;
    // Fires at 1 and 2 seconds give a count of 2. After the target is released and another second
    // passes, the timer is no longer valid.
    auto timer = Timer::scheduled(1, true, target, [weakTarget] {
        if (auto t = weakTarget.lock()) ++*t;
    });
    runFor(2);
    EXPECT_EQ(*target, 2);
    target.reset();
    runFor(1);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopTest, FireRunsNowAndEndsAOneShotTimer) {
    int count = 0;
    auto once = Timer::scheduled(5, false, [&] { ++count; });
    // fire runs the action at once. For a one-shot timer this ends it, so its 5-second due time
    // never fires.
    once->fire();
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(once->isValid());
    runFor(10);
    EXPECT_EQ(count, 1);

    auto repeating = Timer::scheduled(5, true, [&] { ++count; });
    // Firing a repeating timer early leaves it valid, and its regular 5-second fire still follows.
    // Worked count: 1 + 1 + 1 = 3.
    repeating->fire();
    EXPECT_TRUE(repeating->isValid());
    runFor(5);
    EXPECT_EQ(count, 3);
    repeating->invalidate();
}

TEST_F(RunLoopTest, TimerOnAQueueRunsThere) {
    auto queue = std::make_shared<base::SerialQueue>("timer");
    std::atomic<bool> onQueue{false};
    auto timer = Timer::scheduled(
        0.1, false, [&] { onQueue = queue->isCurrent(); }, queue);
    runFor(0.1);
    // An empty sync returns only after the queue has run everything queued before it, including
    // the timer's action.
    queue->sync([] {});
    EXPECT_TRUE(onQueue);
}

TEST_F(RunLoopTest, ATimerInvalidatedWhileItsActionWaitsOnTheQueueDoesNotRunIt) {
    auto queue = std::make_shared<base::SerialQueue>("busy");
    std::promise<void> release;
    // Blocks the serial queue until release is set, so the timer's action has to wait behind it.
    queue->async([done = release.get_future().share()] { done.wait(); });
    std::atomic<int> runs{0};
    auto repeating = Timer::scheduled(
        0.1, true, [&] { ++runs; }, queue);
    runFor(0.1);  // handed to the queue, which is still busy
    repeating->invalidate();
    release.set_value();
    queue->sync([] {});
    // invalidate, called while the action was already waiting on the queue, must keep it from
    // running.
    EXPECT_EQ(runs, 0);

    // A one-shot timer that fired is done, but its action still runs.
    auto once = Timer::scheduled(
        0.1, false, [&] { ++runs; }, queue);
    runFor(0.1);
    queue->sync([] {});
    EXPECT_EQ(runs, 1);
}

TEST_F(RunLoopTest, WorkFromOtherThreadsComesBackToTheMainThread) {
    std::atomic<bool> onMain{false};
    // Written only by the task that runs on the main thread, so a plain bool is enough for
    // runUntil to read.
    bool done = false;
    base::dispatchGlobal([&] {
        base::dispatchMain([&] {
            onMain = base::isMainThread();
            done = true;
        });
    });
    // The inner task runs only when the main loop is turned, so the case spins the loop until done
    // holds instead of blocking.
    ASSERT_TRUE(runUntil([&] { return done; }));
    EXPECT_TRUE(onMain);
}

// Its threads take tasks side by side, and outlive whoever made the queue: a queue let go with work
// still in it does that work.
TEST_F(RunLoopTest, AConcurrentQueueRunsTasksSideBySideAfterItsHolderLetsGo) {
    // Two threads. The latch makes both tasks wait until both are running, so a queue that ran one
    // task at a time would never get past arrive_and_wait.
    auto queue = base::DispatchQueue::concurrent(2);
    auto bothRunning = std::make_shared<std::latch>(2);
    auto done = std::make_shared<std::atomic<int>>(0);
    auto allDone = std::make_shared<std::promise<void>>();
    for (int i = 0; i < 2; ++i) {
        // Shared state is captured by value because the tasks run on after this case drops its
        // queue handle.
        queue->async([bothRunning, done, allDone] {
            bothRunning->arrive_and_wait();
            if (++*done == 2) allDone->set_value();
        });
    }
    // Drops the only handle while the tasks are still pending. The promise shows that both
    // finished, within ten seconds.
    queue.reset();
    EXPECT_EQ(allDone->get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST_F(RunLoopTest, SerialQueueRunsInOrderAndSyncWaits) {
    base::SerialQueue queue("serial");
    std::vector<int> seen;
    for (int i = 0; i < 50; ++i) queue.async([&, i] { seen.push_back(i); });
    int inner = 0;
    // A nested sync on the same serial queue, from inside its own task, must not wait behind that
    // task. It still returns only after the 50 earlier async tasks have run.
    queue.sync([&] { queue.sync([&] { inner = 1; }); });
    EXPECT_EQ(inner, 1);
    ASSERT_EQ(seen.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(seen[i], i);
}

}  // namespace
