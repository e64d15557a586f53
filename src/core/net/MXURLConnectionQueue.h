#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace tvk {

class MXURLConnection;

// Starts connections in the order they wait while fewer than maxCount run. A connection whose key
// equals one that already waits or runs is never sent: it follows that one and ends with its answer,
// so nobody waits for a request that was not sent. Main thread only.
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

    // Waits at the position (a position at or past the last place appends), or follows the listed
    // connection with its key.
    void addConnection(std::shared_ptr<MXURLConnection> connection, int index);
    bool containsConnection(const MXURLConnection& connection) const;
    // Both stop exchanges without running blocks or starting anything; removing all also drops the
    // followers, whose blocks then never run either.
    void removeConnection(MXURLConnection& connection);
    void removeAllConnection();
    bool hasFollowers(const MXURLConnection& connection) const;
    void startQueue();

    size_t waitingConnectionsCount() const { return waiting_.size(); }
    bool hasConnection() const { return !waiting_.empty() || !current_.empty(); }

private:
    friend class MXURLConnection;
    static constexpr int kDefaultMaxCount = 8;

    struct Follower {
        std::weak_ptr<MXURLConnection> leader;
        std::shared_ptr<MXURLConnection> connection;
    };

    // Out of both lists and the followers without stopping anything; whether it was listed. A leader
    // whose owner left and whose last follower goes is stopped as well.
    bool takeOut(const MXURLConnection& connection);
    std::shared_ptr<MXURLConnection> listedWithKey(const std::string& key) const;
    // The followers of a connection that ends, in the order they came.
    std::vector<std::shared_ptr<MXURLConnection>> takeFollowers(const MXURLConnection& leader);

    std::vector<std::shared_ptr<MXURLConnection>> waiting_;
    std::vector<std::shared_ptr<MXURLConnection>> current_;
    std::vector<Follower> followers_;
    int maxCount_ = kDefaultMaxCount;
};

}  // namespace tvk
