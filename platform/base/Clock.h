#pragma once

#include <atomic>

#include "platform/base/Types.h"

namespace base {

// Two readings: the wall clock, which a person or a time server may set back or forward, and a clock
// that never steps back, for everything that measures a span (delays, timers, animations, holds).
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since 1970-01-01 00:00 UTC.
    virtual TimeInterval now() const = 0;
    // Seconds from an arbitrary start; only ever moves forward.
    virtual TimeInterval uptime() const = 0;
};

class SystemClock final : public Clock {
public:
    TimeInterval now() const override;
    TimeInterval uptime() const override;
};

// The test clock: moves only when told. Both readings start at `start` and move on together; a wall
// clock set elsewhere moves only the wall reading.
class ManualClock final : public Clock {
public:
    explicit ManualClock(TimeInterval start) : uptime_(start) {}
    TimeInterval now() const override { return uptime_.load() + wallStep_.load(); }
    TimeInterval uptime() const override { return uptime_.load(); }
    void advance(TimeInterval seconds) { uptime_.store(uptime_.load() + seconds); }
    // The wall clock is set to t, as a person or a time server would; spans measured go on unchanged.
    void setWallTime(TimeInterval t) { wallStep_.store(t - uptime_.load()); }

private:
    std::atomic<TimeInterval> uptime_;
    std::atomic<TimeInterval> wallStep_{0};
};

}  // namespace base
