#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace base::testing {

// Singletons register how to start again; tests call resetAll() between cases.
void registerReset(std::function<void()> reset);
void resetAll();

}  // namespace base::testing

namespace base {

// A lazily made shared instance that tests can reset: the next call makes a fresh one.
template <class T>
std::shared_ptr<T> sharedInstance() {
    static std::mutex mutex;
    static std::shared_ptr<T> instance;
    static bool registered = false;
    std::lock_guard lock(mutex);
    if (!instance) instance = std::make_shared<T>();
    if (!registered) {
        registered = true;
        testing::registerReset([] {
            std::shared_ptr<T> old;
            {
                std::lock_guard lock(mutex);
                old.swap(instance);
            }
        });
    }
    return instance;
}

}  // namespace base
