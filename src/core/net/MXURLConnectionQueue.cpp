#include "core/net/MXURLConnectionQueue.h"

#include <algorithm>

#include "core/net/MXURLConnection.h"
#include "platform/base/Testing.h"

namespace tvk {

std::shared_ptr<MXURLConnectionQueue> MXURLConnectionQueue::globalQueue() {
    return base::sharedInstance<MXURLConnectionQueue>();
}

MXURLConnectionQueue::~MXURLConnectionQueue() { removeAllConnection(); }

void MXURLConnectionQueue::addConnection(std::shared_ptr<MXURLConnection> connection, int index) {
    if (containsConnection(*connection)) return;
    const size_t position = index > 0 ? static_cast<size_t>(index) : 0;
    // A position on the last place appends rather than going before the last connection.
    if (position + 1 >= waiting_.size()) {
        waiting_.push_back(std::move(connection));
    } else {
        waiting_.insert(waiting_.begin() + static_cast<std::ptrdiff_t>(position), std::move(connection));
    }
}

bool MXURLConnectionQueue::containsConnection(const MXURLConnection& connection) const {
    auto sameKey = [&](const auto& other) { return other->key() == connection.key(); };
    return std::any_of(waiting_.begin(), waiting_.end(), sameKey) ||
           std::any_of(current_.begin(), current_.end(), sameKey);
}

bool MXURLConnectionQueue::takeOut(const MXURLConnection& connection) {
    bool listed = false;
    for (auto* list : {&waiting_, &current_}) {
        auto it =
            std::find_if(list->begin(), list->end(), [&](const auto& c) { return c.get() == &connection; });
        if (it == list->end()) continue;
        // Off the list before it may be freed.
        auto released = std::move(*it);
        list->erase(it);
        listed = true;
    }
    return listed;
}

void MXURLConnectionQueue::removeConnection(MXURLConnection& connection) {
    auto keep = connection.shared_from_this();
    connection.stopExchange();
    takeOut(connection);
}

void MXURLConnectionQueue::removeAllConnection() {
    std::vector<std::shared_ptr<MXURLConnection>> removed;
    removed.swap(waiting_);
    removed.insert(removed.end(), current_.begin(), current_.end());
    current_.clear();
    for (auto& connection : removed) connection->stopExchange();
}

void MXURLConnectionQueue::startQueue() {
    // Recount on every pass: a connection that finds no network ends inside start(), and that end
    // runs startQueue again.
    while (static_cast<int>(current_.size()) < maxCount_ && !waiting_.empty()) {
        auto next = waiting_.front();
        current_.push_back(next);
        waiting_.erase(waiting_.begin());
        next->start();
    }
}

}  // namespace tvk
