/*
 * Keeps waiting and running connections in two lists, and duplicates in a followers list that
 * holds each follower strongly and its leader weakly. addConnection either lists a connection or
 * attaches it to the listed one with the same key. startQueue moves connections from the front of
 * the waiting list to the running list and starts them. Connections that end call back into
 * removeConnection, takeFollowers and startQueue.
 */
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
    // Followers are never searched, so a key matches only a connection that waits or runs.
    if (auto leader = listedWithKey(connection->key())) {
        followers_.push_back({leader, std::move(connection)});
        return;
    }
    // A negative index gives the front. Example with 3 waiting: index 1 inserts at position 1,
    // while index 2 (the last place) and index 5 both append.
    const size_t position = index > 0 ? static_cast<size_t>(index) : 0;
    // A position on the last place appends rather than going before the last connection.
    if (position + 1 >= waiting_.size()) {
        waiting_.push_back(std::move(connection));
    } else {
        waiting_.insert(waiting_.begin() + static_cast<std::ptrdiff_t>(position), std::move(connection));
    }
}

std::shared_ptr<MXURLConnection> MXURLConnectionQueue::listedWithKey(const std::string& key) const {
    for (const auto* list : {&waiting_, &current_}) {
        auto it = std::find_if(list->begin(), list->end(), [&](const auto& c) { return c->key() == key; });
        if (it != list->end()) return *it;
    }
    return nullptr;
}

bool MXURLConnectionQueue::containsConnection(const MXURLConnection& connection) const {
    return listedWithKey(connection.key()) != nullptr;
}

bool MXURLConnectionQueue::hasFollowers(const MXURLConnection& connection) const {
    // Leaders are matched by address, and a leader that is already freed matches nothing.
    return std::any_of(followers_.begin(), followers_.end(),
                       [&](const Follower& f) { return f.leader.lock().get() == &connection; });
}

std::vector<std::shared_ptr<MXURLConnection>> MXURLConnectionQueue::takeFollowers(
    const MXURLConnection& leader) {
    std::vector<std::shared_ptr<MXURLConnection>> taken;
    // erase_if keeps the remaining order, so taken follows the order in which the followers
    // arrived.
    std::erase_if(followers_, [&](Follower& f) {
        if (f.leader.lock().get() != &leader) return false;
        taken.push_back(std::move(f.connection));
        return true;
    });
    return taken;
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
    // A connection may also be a follower, and takeOut then checks whether its leader was
    // abandoned.
    auto follower = std::find_if(followers_.begin(), followers_.end(),
                                 [&](const Follower& f) { return f.connection.get() == &connection; });
    if (follower != followers_.end()) {
        auto leader = follower->leader.lock();
        followers_.erase(follower);
        // Nobody is left for an exchange that only went on for its followers.
        if (leader && leader->abandoned_ && !hasFollowers(*leader)) {
            leader->stopExchange();
            // The leader leaves the lists too, but takeOut starts nothing. The caller refills the
            // queue when takeOut returns true.
            takeOut(*leader);
        }
        listed = true;
    }
    return listed;
}

void MXURLConnectionQueue::removeConnection(MXURLConnection& connection) {
    // Keeps the connection alive while takeOut drops the queue's references to it.
    auto keep = connection.shared_from_this();
    connection.stopExchange();
    takeOut(connection);
}

void MXURLConnectionQueue::removeAllConnection() {
    // Both lists and the followers are emptied before any exchange stops, and removed keeps every
    // listed connection alive in the meantime.
    std::vector<std::shared_ptr<MXURLConnection>> removed;
    removed.swap(waiting_);
    removed.insert(removed.end(), current_.begin(), current_.end());
    current_.clear();
    followers_.clear();
    for (auto& connection : removed) connection->stopExchange();
}

void MXURLConnectionQueue::startQueue() {
    // Recount on every pass: a connection that finds no network ends inside start(), and that end
    // runs startQueue again.
    while (static_cast<int>(current_.size()) < maxCount_ && !waiting_.empty()) {
        // The copy keeps next alive after the erase. It is in the running list before start(), so
        // an immediate end finds it there and removes it.
        auto next = waiting_.front();
        current_.push_back(next);
        waiting_.erase(waiting_.begin());
        next->start();
    }
}

}  // namespace tvk
