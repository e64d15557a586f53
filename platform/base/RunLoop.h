#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <optional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/base/Clock.h"
#include "platform/base/Types.h"

namespace base {

// The main thread's loop. Every delay reads its clock: real time in the app, a manual clock in tests.
// Tasks fall due on the clock's uptime, so a wall clock set back delays none of them. Tasks run in
// order of due time, then of posting.
class RunLoop {
public:
    using TaskId = uint64_t;

    static RunLoop& main();

    // From any thread.
    TaskId post(Task task) { return postAfter(0, std::move(task)); }
    TaskId postAfter(TimeInterval seconds, Task task);
    void cancel(TaskId id);
    // The wall clock (seconds since 1970), and the clock that never steps back that delays count on.
    TimeInterval now() const;
    TimeInterval uptime() const;

    // The thread that runs the loop; the one that first asked for it until told otherwise.
    void bindToCurrentThread();
    bool isCurrentThread() const;

    // The application's loop: runs until quit().
    void run();
    void quit();

    // For a host that waits in its own event loop: when the earliest task falls due, on uptime (nothing
    // when there is none), and a handler called after every post, from the posting thread, to wake that loop.
    std::optional<TimeInterval> nextTaskDue() const;
    void setWakeHandler(std::function<void()> handler);

    // Tests.
    void useManualClock(TimeInterval start);
    void useSystemClock();
    ManualClock* manualClock() const { return manual_; }
    // Runs what is due now, and what that posts, without moving the clock.
    void runUntilIdle();
    // Moves the manual clock forward, running each task at its due time, in order.
    void runFor(TimeInterval seconds);
    // Runs due tasks and waits for work from other threads until pred holds or real time runs out.
    bool runUntil(const std::function<bool()>& pred, double realTimeoutSeconds = 10);
    // Drops every pending task.
    void clear();

private:
    RunLoop();
    bool runOneDue();
    std::pair<bool, TimeInterval> nextDue() const;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::map<std::pair<TimeInterval, TaskId>, Task> tasks_;
    std::map<TaskId, TimeInterval> dueById_;
    TaskId nextId_ = 1;
    std::shared_ptr<Clock> clock_;
    ManualClock* manual_ = nullptr;
    std::thread::id thread_;
    bool quit_ = false;
    std::shared_ptr<const std::function<void()>> wakeHandler_;
};

// Shorthands for the main loop.
void dispatchMain(Task task);
void dispatchMainAfter(TimeInterval seconds, Task task);
bool isMainThread();
TimeInterval now();
// For spans: delays, animations, how long a touch or a hold has lasted.
TimeInterval uptime();

}  // namespace base
