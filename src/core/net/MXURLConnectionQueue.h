#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace tvk {

class MXURLConnection;

// Starts connections in the order they wait while fewer than maxCount run, and drops a connection
// whose key equals one that already waits or runs. Main thread only.
class MXURLConnectionQueue {
public:
    // The shared queue.
    static std::shared_ptr<MXURLConnectionQueue> globalQueue();

    MXURLConnectionQueue() = default;
    MXURLConnectionQueue(const MXURLConnectionQueue&) = delete;
    MXURLConnectionQueue& operator=(const MXURLConnectionQueue&) = delete;
    // Stops every exchange it still holds.
    ~MXURLConnectionQueue();

    const std::vector<std::shared_ptr<MXURLConnection>>& waitingConnections() const { return waiting_; }
    const std::vector<std::shared_ptr<MXURLConnection>>& currentConnections() const { return current_; }
    int maxCount() const { return maxCount_; }
    // Below 1 means the default of 8.
    void setMaxCount(int count) { maxCount_ = count < 1 ? kDefaultMaxCount : count; }

    // Waits at the position (a position at or past the last place appends), or is dropped as a duplicate.
    void addConnection(std::shared_ptr<MXURLConnection> connection, int index);
    bool containsConnection(const MXURLConnection& connection) const;
    // Both stop exchanges without running blocks or starting anything.
    void removeConnection(MXURLConnection& connection);
    void removeAllConnection();
    void startQueue();

    size_t waitingConnectionsCount() const { return waiting_.size(); }
    bool hasConnection() const { return !waiting_.empty() || !current_.empty(); }

private:
    friend class MXURLConnection;
    static constexpr int kDefaultMaxCount = 8;

    // Out of both lists without stopping anything; whether it was listed.
    bool takeOut(const MXURLConnection& connection);

    std::vector<std::shared_ptr<MXURLConnection>> waiting_;
    std::vector<std::shared_ptr<MXURLConnection>> current_;
    int maxCount_ = kDefaultMaxCount;
};

}  // namespace tvk
