/*
 * Registered resets sit in a static vector behind a mutex. resetAll copies the list under the lock
 * and runs the copy unlocked, so a reset may register another.
 */
#include "platform/base/Testing.h"

#include <vector>

namespace base::testing {
namespace {

std::mutex& mutex() {
    static std::mutex m;
    return m;
}

std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> r;
    return r;
}

}  // namespace

void registerReset(std::function<void()> reset) {
    std::lock_guard lock(mutex());
    resets().push_back(std::move(reset));
}

void resetAll() {
    std::vector<std::function<void()>> copy;
    {
        std::lock_guard lock(mutex());
        copy = resets();
    }
    for (auto& reset : copy) reset();
}

}  // namespace base::testing
