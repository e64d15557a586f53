/*
 * Each period posts one main-loop task whose lambda holds a shared pointer to the timer, keeping
 * it alive until that task runs or invalidate cancels it by the id kept in pending_. onDue
 * reschedules a repeating timer before running the action, so periods count from each firing.
 * valid_ stops further firings, while invalidated_ also stops an action already handed to another
 * queue.
 */
#include "platform/base/Timer.h"

namespace base {

// A non-positive interval becomes 0.0001 s, so a repeating timer's next task falls due after the
// current one rather than at the same uptime.
Timer::Timer(TimeInterval interval, bool repeats, std::weak_ptr<const void> target, bool hasTarget, Task action,
             std::shared_ptr<DispatchQueue> queue)
    : interval_(interval > 0 ? interval : 0.0001),
      repeats_(repeats),
      target_(std::move(target)),
      hasTarget_(hasTarget),
      action_(std::move(action)),
      queue_(std::move(queue)) {}

Timer::~Timer() = default;

std::shared_ptr<Timer> Timer::scheduled(TimeInterval interval, bool repeats, std::weak_ptr<const void> target,
                                        Task action, std::shared_ptr<DispatchQueue> queue) {
    std::shared_ptr<Timer> timer(new Timer(interval, repeats, std::move(target), true, std::move(action), std::move(queue)));
    timer->schedule();
    return timer;
}

std::shared_ptr<Timer> Timer::scheduled(TimeInterval interval, bool repeats, Task action,
                                        std::shared_ptr<DispatchQueue> queue) {
    std::shared_ptr<Timer> timer(new Timer(interval, repeats, {}, false, std::move(action), std::move(queue)));
    timer->schedule();
    return timer;
}

void Timer::schedule() {
    std::lock_guard lock(mutex_);
    if (!valid_) return;
    // The pending task holds the timer: the loop keeps a valid timer alive.
    pending_ = RunLoop::main().postAfter(interval_, [self = shared_from_this()] { self->onDue(); });
}

void Timer::onDue() {
    {
        std::lock_guard lock(mutex_);
        pending_ = 0;
    }
    if (!valid_) return;
    if (repeats_) {
        schedule();
    } else {
        valid_ = false;
    }
    if (queue_ && queue_ != DispatchQueue::main()) {
        // Invalidated while waiting on the queue (from another thread): the action no longer runs.
        queue_->async([self = shared_from_this()] {
            if (!self->invalidated_) self->runAction();
        });
    } else {
        runAction();
    }
}

bool Timer::runAction() {
    // A timer made without a target has an empty weak pointer, which always reads as expired;
    // hasTarget_ keeps such a timer from invalidating itself.
    if (hasTarget_ && target_.expired()) {
        invalidate();
        return false;
    }
    if (action_) action_();
    return true;
}

void Timer::fire() {
    if (!valid_) return;
    // keep holds the timer through the action and any invalidate, in case the pending task's copy
    // was its only other owner.
    auto keep = shared_from_this();
    if (runAction() && !repeats_) invalidate();
}

void Timer::invalidate() {
    invalidated_ = true;
    valid_ = false;
    RunLoop::TaskId pending;
    {
        std::lock_guard lock(mutex_);
        pending = pending_;
        pending_ = 0;
    }
    // Cancelling happens after mutex_ is released, because the cancelled task's lambda holds a
    // pointer to this timer.
    if (pending) RunLoop::main().cancel(pending);
}

}  // namespace base
