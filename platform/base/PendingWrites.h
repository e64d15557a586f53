#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/base/DispatchQueue.h"
#include "platform/base/Types.h"

namespace base {

// Values handed to a background writer and not written yet, so that readers on other threads still find
// them. Each write has a ticket: when an older write of a key ends, a newer one still waiting keeps its
// value. The writes capture this object, so it must outlive the queue's tasks.
template <class Key, class Value>
class PendingWrites {
  public:
    // Queues `work` on `queue`; until it has run, `find(key)` answers `value`.
    void write(DispatchQueue& queue, Key key, std::shared_ptr<const Value> value, Task work) {
        uint64_t ticket;
        {
            std::lock_guard lock(mutex_);
            ticket = ++lastTicket_;
            pending_[key] = {ticket, std::move(value)};
        }
        queue.async([this, key = std::move(key), ticket, work = std::move(work)] {
            work();
            std::lock_guard lock(mutex_);
            auto found = pending_.find(key);
            if (found != pending_.end() && found->second.first == ticket) pending_.erase(found);
        });
    }

    // The value waiting for its write, or null when none waits.
    std::shared_ptr<const Value> find(const Key& key) const {
        std::lock_guard lock(mutex_);
        auto found = pending_.find(key);
        return found == pending_.end() ? nullptr : found->second.second;
    }

    // Forgets every value waiting; their writes still run.
    void clear() {
        std::lock_guard lock(mutex_);
        pending_.clear();
    }

  private:
    mutable std::mutex mutex_;
    uint64_t lastTicket_ = 0;
    std::map<Key, std::pair<uint64_t, std::shared_ptr<const Value>>> pending_;
};

}  // namespace base
