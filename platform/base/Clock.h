#pragma once

#include <atomic>

#include "platform/base/Types.h"

namespace base {

// Seconds since 1970-01-01 00:00 UTC.
class Clock {
public:
    virtual ~Clock() = default;
    virtual TimeInterval now() const = 0;
};

class SystemClock final : public Clock {
public:
    TimeInterval now() const override;
};

// The test clock: moves only when told.
class ManualClock final : public Clock {
public:
    explicit ManualClock(TimeInterval start) : now_(start) {}
    TimeInterval now() const override { return now_.load(); }
    void set(TimeInterval t) { now_.store(t); }
    void advance(TimeInterval seconds) { now_.store(now_.load() + seconds); }

private:
    std::atomic<TimeInterval> now_;
};

}  // namespace base
