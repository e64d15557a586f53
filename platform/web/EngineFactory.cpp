/*
 * Holds the process-wide engine factory behind a mutex; makeEngine uses it when one is set and
 * otherwise builds a ChromiumEngine.
 */
#include <mutex>

#include "platform/base/Testing.h"
#include "platform/web/ChromiumEngine.h"
#include "platform/web/Engine.h"

namespace web {

namespace {

std::mutex& factoryMutex() {
    static std::mutex mutex;
    return mutex;
}

EngineFactory& factory() {
    static EngineFactory factory;
    static bool registered = false;
    // The first use registers a testing reset that clears the factory under the same mutex.
    if (!registered) {
        registered = true;
        base::testing::registerReset([] {
            std::lock_guard lock(factoryMutex());
            factory = nullptr;
        });
    }
    return factory;
}

}  // namespace

void setEngineFactory(EngineFactory f) {
    std::lock_guard lock(factoryMutex());
    factory() = std::move(f);
}

std::unique_ptr<Engine> makeEngine() {
    EngineFactory f;
    {
        std::lock_guard lock(factoryMutex());
        // The factory is copied under the lock and called outside it, so a factory may itself call
        // setEngineFactory without deadlock.
        f = factory();
    }
    if (f) return f();
    return std::make_unique<ChromiumEngine>();
}

}  // namespace web
