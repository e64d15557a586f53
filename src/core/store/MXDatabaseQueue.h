#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "core/store/MXDatabase.h"

namespace tvk {

// A connection of its own used by one caller at a time: statements of one kind run one at a time. The
// work runs on the caller's thread under a lock rather than on a thread of its own, which cost two
// thread switches per statement; work may use its own queue again from inside.
class MXDatabaseQueue {
  public:
    explicit MXDatabaseQueue(const std::string& path) : database_(path) {}

    // Runs work with the queue's connection; other callers wait for it.
    void inDatabase(const std::function<void(MXDatabase&)>& work) {
        std::lock_guard lock(mutex_);
        work(database_);
    }

  private:
    std::recursive_mutex mutex_;
    MXDatabase database_;
};

}  // namespace tvk
