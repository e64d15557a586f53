/*
 * Pending tasks live in a map keyed by due uptime and then id, and a second map from id to due
 * time lets cancel find an entry by id alone. One mutex guards both maps, and a condition variable
 * wakes waiters on post or quit. Each runner takes one due task out under the lock and calls it
 * after unlocking, so a task may post, cancel or quit without deadlocking. run() waits between
 * tasks, the test runners drive the same step directly, and runFor steps a manual clock from one
 * due time to the next.
 */
#include "platform/base/RunLoop.h"

#include <chrono>

namespace base {

RunLoop& RunLoop::main() {
    static RunLoop* loop = new RunLoop();  // never destroyed: other threads may post until exit
    return *loop;
}

RunLoop::RunLoop() : clock_(std::make_shared<SystemClock>()), thread_(std::this_thread::get_id()) {}

RunLoop::TaskId RunLoop::postAfter(TimeInterval seconds, Task task) {
    TaskId id;
    std::shared_ptr<const std::function<void()>> wake;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        // A delay of zero or less is due at the current uptime. Ties are broken by id, so two
        // posts at uptime 5.0 get keys (5.0, 1) and (5.0, 2) and run in posting order.
        TimeInterval due = clock_->uptime() + (seconds > 0 ? seconds : 0);
        tasks_.emplace(std::make_pair(due, id), std::move(task));
        dueById_[id] = due;
        // The handler's shared pointer is copied under the lock and called after it, so a
        // setWakeHandler from another thread cannot destroy the handler while it runs.
        wake = wakeHandler_;
    }
    // Woken after the unlock, the waiter does not block again on the mutex still held here.
    wake_.notify_all();
    if (wake) (*wake)();
    return id;
}

std::optional<TimeInterval> RunLoop::nextTaskDue() const {
    auto [has, due] = nextDue();
    if (!has) return std::nullopt;
    return due;
}

void RunLoop::setWakeHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    wakeHandler_ = handler ? std::make_shared<const std::function<void()>>(std::move(handler)) : nullptr;
}

void RunLoop::cancel(TaskId id) {
    Task dropped;  // destroyed outside the lock: its captures may post
    std::lock_guard lock(mutex_);
    auto it = dueById_.find(id);
    if (it == dueById_.end()) return;
    // The lookup relies on dueById_ and tasks_ always holding the same ids, which every insert and
    // erase here keeps.
    auto task = tasks_.find({it->second, id});
    dropped = std::move(task->second);
    tasks_.erase(task);
    dueById_.erase(it);
}

TimeInterval RunLoop::now() const {
    std::lock_guard lock(mutex_);
    return clock_->now();
}

TimeInterval RunLoop::uptime() const {
    std::lock_guard lock(mutex_);
    return clock_->uptime();
}

void RunLoop::bindToCurrentThread() {
    std::lock_guard lock(mutex_);
    thread_ = std::this_thread::get_id();
}

bool RunLoop::isCurrentThread() const {
    std::lock_guard lock(mutex_);
    return thread_ == std::this_thread::get_id();
}

bool RunLoop::runOneDue() {
    Task task;
    {
        std::lock_guard lock(mutex_);
        if (tasks_.empty()) return false;
        auto it = tasks_.begin();
        // The first key is the earliest due. If it is not due yet, no other task is either.
        if (it->first.first > clock_->uptime()) return false;
        task = std::move(it->second);
        dueById_.erase(it->first.second);
        tasks_.erase(it);
    }
    // The task runs unlocked, so it may post, cancel or quit on this loop.
    task();
    return true;
}

std::pair<bool, TimeInterval> RunLoop::nextDue() const {
    std::lock_guard lock(mutex_);
    if (tasks_.empty()) return {false, 0};
    return {true, tasks_.begin()->first.first};
}

void RunLoop::run() {
    {
        std::lock_guard lock(mutex_);
        quit_ = false;
    }
    for (;;) {
        // quit_ is checked after each task, so a task that calls quit() stops the loop before the
        // next due task runs.
        while (runOneDue()) {
            std::lock_guard lock(mutex_);
            if (quit_) return;
        }
        std::unique_lock lock(mutex_);
        if (quit_) return;
        if (tasks_.empty()) {
            wake_.wait(lock);
        } else {
            // The wait is capped at 50 ms, so the loop rechecks at least that often even without a
            // notify. A task due in 2 s is reached through repeated 0.05 s waits, and a past due
            // time gives a negative wait that returns at once.
            auto wait = std::chrono::duration<double>(tasks_.begin()->first.first - clock_->uptime());
            wake_.wait_for(lock, std::min(wait, std::chrono::duration<double>(0.05)));
        }
    }
}

void RunLoop::quit() {
    std::lock_guard lock(mutex_);
    quit_ = true;
    wake_.notify_all();
}

void RunLoop::useManualClock(TimeInterval start) {
    std::lock_guard lock(mutex_);
    auto clock = std::make_shared<ManualClock>(start);
    manual_ = clock.get();
    clock_ = clock;
}

void RunLoop::useSystemClock() {
    std::lock_guard lock(mutex_);
    clock_ = std::make_shared<SystemClock>();
    manual_ = nullptr;
}

void RunLoop::runUntilIdle() {
    while (runOneDue()) {
    }
}

void RunLoop::runFor(TimeInterval seconds) {
    // With the system clock, runFor spends real time, and the timeout is one second past the span.
    if (!manual_) {
        TimeInterval end = uptime() + seconds;
        runUntil([&] { return uptime() >= end; }, seconds + 1);
        return;
    }
    // With the manual clock at 10, runFor(5) and tasks due at 12 and 20, the loop runs what is
    // due, advances by 2 and runs the 12 task. It stops at 20 because 20 is past 15, then advances
    // to 15 and runs again.
    const TimeInterval target = manual_->uptime() + seconds;
    for (;;) {
        runUntilIdle();
        auto [has, due] = nextDue();
        if (!has || due > target) break;
        // A task left due after running all that was due would never run: move on rather than spin.
        if (due <= manual_->uptime()) break;
        manual_->advance(due - manual_->uptime());
    }
    manual_->advance(target - manual_->uptime());
    runUntilIdle();
}

bool RunLoop::runUntil(const std::function<bool()>& pred, double realTimeoutSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realTimeoutSeconds);
    for (;;) {
        runUntilIdle();
        if (pred()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::unique_lock lock(mutex_);
        // It waits only when nothing is due, and for at most 5 ms, so pred is polled often while
        // other threads post.
        bool ready = !tasks_.empty() && tasks_.begin()->first.first <= clock_->uptime();
        if (!ready) wake_.wait_for(lock, std::chrono::milliseconds(5));
    }
}

void RunLoop::clear() {
    std::map<std::pair<TimeInterval, TaskId>, Task> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(tasks_);
        dueById_.clear();
    }
    // Destroyed outside the lock: a task's captures may post in their destructors.
}

void dispatchMain(Task task) { RunLoop::main().post(std::move(task)); }
void dispatchMainAfter(TimeInterval seconds, Task task) { RunLoop::main().postAfter(seconds, std::move(task)); }
bool isMainThread() { return RunLoop::main().isCurrentThread(); }
TimeInterval now() { return RunLoop::main().now(); }
TimeInterval uptime() { return RunLoop::main().uptime(); }

}  // namespace base
