/*
 * Reads the system wall clock and the steady clock as seconds in a double.
 */
#include "platform/base/Clock.h"

#include <chrono>

namespace base {

TimeInterval SystemClock::now() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

TimeInterval SystemClock::uptime() const {
    using namespace std::chrono;
    // The steady clock's start is unspecified, so only differences between readings mean anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace base
