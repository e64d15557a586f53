#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/base/DispatchQueue.h"
#include "platform/base/RunLoop.h"

namespace base {

// A one-shot or repeating timer on the main loop's clock. It holds its target weakly: once the
// target is gone the timer invalidates itself instead of firing. The run loop keeps a valid timer
// alive; invalidate() lets it go. With a queue, the action runs there instead of on the main thread.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    static std::shared_ptr<Timer> scheduled(TimeInterval interval, bool repeats, std::weak_ptr<const void> target,
                                            Task action, std::shared_ptr<DispatchQueue> queue = nullptr);
    // Without a target: lives until invalidated (or, one-shot, until it fired).
    static std::shared_ptr<Timer> scheduled(TimeInterval interval, bool repeats, Task action,
                                            std::shared_ptr<DispatchQueue> queue = nullptr);

    ~Timer();

    // Runs the action now, on the calling thread. A one-shot timer is then done.
    void fire();
    void invalidate();
    bool isValid() const { return valid_.load(); }
    TimeInterval interval() const { return interval_; }

private:
    Timer(TimeInterval interval, bool repeats, std::weak_ptr<const void> target, bool hasTarget, Task action,
          std::shared_ptr<DispatchQueue> queue);
    void schedule();
    void onDue();
    bool runAction();

    const TimeInterval interval_;
    const bool repeats_;
    const std::weak_ptr<const void> target_;
    const bool hasTarget_;
    const Task action_;
    const std::shared_ptr<DispatchQueue> queue_;
    std::atomic<bool> valid_{true};
    // Set by invalidate() only: a one-shot timer that fired is no longer valid, but its action still runs.
    std::atomic<bool> invalidated_{false};
    std::mutex mutex_;
    RunLoop::TaskId pending_ = 0;
};

}  // namespace base
