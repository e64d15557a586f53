#pragma once

#include <functional>
#include <string>

#include "core/store/MXDatabase.h"
#include "platform/base/DispatchQueue.h"

namespace tvk {

// A serial queue with a connection of its own: statements of one kind run one at a time.
class MXDatabaseQueue {
  public:
    MXDatabaseQueue(std::string label, const std::string& path) : database_(path), queue_(std::move(label)) {}

    // Runs work on the queue with its connection; the caller waits for it.
    void inDatabase(const std::function<void(MXDatabase&)>& work) {
        queue_.sync([&] { work(database_); });
    }

  private:
    MXDatabase database_;  // declared first: closed only after the queue has drained
    base::SerialQueue queue_;
};

}  // namespace tvk
