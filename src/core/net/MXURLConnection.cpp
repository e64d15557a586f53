/*
 * Runs one HTTP exchange and ends it once. start() checks reachability and opens the platform
 * exchange with this object as delegate. The delegate calls gather the response and the bytes.
 * Finishing and failing both lead to performResponseBlockWithError, which leaves the queue, runs
 * the blocks unless the connection was abandoned, hands the same answer to every follower and
 * refills the queue.
 */
#include "core/net/MXURLConnection.h"

#include <cstdio>

#include "core/net/MXURLConnectionQueue.h"
#include "platform/base/PercentEncoding.h"
#include "platform/net/Reachability.h"
#include "platform/net/URLError.h"

namespace tvk {

// make_shared cannot reach the private constructor. Shared ownership is required because start,
// cancel and the end all call shared_from_this.
std::shared_ptr<MXURLConnection> MXURLConnection::initWithRequest(net::URLRequest request) {
    return std::shared_ptr<MXURLConnection>(new MXURLConnection(std::move(request)));
}

MXURLConnection::MXURLConnection(net::URLRequest request) { setRequest(std::move(request)); }

// The key goes back to the URL here, so a custom key must be set after this call.
void MXURLConnection::setRequest(net::URLRequest request) {
    request_ = std::move(request);
    key_ = request_.url;
}

void MXURLConnection::start() {
    if (didStart_) return;
    didStart_ = true;
    if (!didConnectedToNetwork()) {
        performResponseBlockWithError(base::Error::make(kNoNetworkErrorDomain, kNoNetworkErrorCode));
        return;
    }
    connection_ = net::URLConnection::start(request_, shared_from_this());
}

void MXURLConnection::stopExchange() {
    if (connection_) connection_->cancel();
}

void MXURLConnection::cancel() {
    auto self = shared_from_this();  // the exchange and the queue may hold the last references
    auto queue = queue_.lock();
    // While followers wait, the exchange keeps running for them. takeOut stops it once the last
    // follower leaves.
    if (queue && queue->hasFollowers(*this)) {
        abandoned_ = true;
        return;
    }
    stopExchange();
    if (queue && queue->takeOut(*this)) queue->startQueue();
}

void MXURLConnection::performResponseBlockWithError(const std::optional<base::Error>& error) {
    auto self = shared_from_this();
    didStart_ = false;
    if (auto queue = queue_.lock()) queue->removeConnection(*this);
    static const std::optional<base::Bytes> kNoData;
    if (!abandoned_) {
        // On error the response block gets no bytes, even when some arrived. The downloading block
        // gets -1 as the expected length when no response came.
        if (responseBlock_) responseBlock_(*this, error ? kNoData : resData_, error);
        if (downloadingBlock_) {
            downloadingBlock_(*this, resData_ ? static_cast<int64_t>(resData_->size()) : 0,
                              response_ ? response_->expectedContentLength : -1, error);
        }
    }
    abandoned_ = false;
    // Taken after the blocks: a follower that the blocks let go, or a queue they emptied, gets nothing.
    if (auto queue = queue_.lock()) {
        // Each follower runs this same method with the copied answer. Its queue removal then finds
        // nothing, because it was only ever a follower.
        for (auto& follower : queue->takeFollowers(*this)) follower->endWithAnswerOf(*this, error);
    }
    if (auto queue = queue_.lock()) queue->startQueue();
}

std::any MXURLConnection::takeParsedBody() {
    auto queue = queue_.lock();
    // A copy is returned here because the followers are taken after the response block, and each
    // copies parsedBody_ from this leader.
    if (queue && queue->hasFollowers(*this)) return parsedBody_;
    return std::move(parsedBody_);
}

void MXURLConnection::endWithAnswerOf(const MXURLConnection& leader,
                                      const std::optional<base::Error>& error) {
    // A follower never opens an exchange, so its connection_ stays empty and stopping it does
    // nothing.
    resData_ = leader.resData_;
    response_ = leader.response_;
    parsedBody_ = leader.parsedBody_;
    performResponseBlockWithError(error);
}

void MXURLConnection::startInQueue(const std::shared_ptr<MXURLConnectionQueue>& queue, int index) {
    queue_ = queue;
    // queue_ is set first so that an end inside startQueue finds the queue. When addConnection
    // makes this a follower, startQueue starts nothing for it.
    queue->addConnection(shared_from_this(), index);
    queue->startQueue();
}

void MXURLConnection::startInQueue(const std::shared_ptr<MXURLConnectionQueue>& queue) {
    startInQueue(queue, static_cast<int>(queue->waitingConnectionsCount()));
}

void MXURLConnection::startInGlobalQueue() { startInQueue(MXURLConnectionQueue::globalQueue()); }

void MXURLConnection::startInglobalQueueWithIndex(int index) {
    startInQueue(MXURLConnectionQueue::globalQueue(), index);
}

bool MXURLConnection::didConnectedToNetwork() {
    const auto flags = net::defaultRouteReachabilityFlags();
    if (!flags) {
        std::fprintf(stderr, "Error. Could not recover network reachability flagsn\n");
        return false;
    }
    // Flags with both the reachable and the connection-required bits set mask to both, compare
    // unequal and give false.
    return (*flags & (net::kReachabilityReachable | net::kReachabilityConnectionRequired)) ==
           net::kReachabilityReachable;
}

std::string MXURLConnection::formatURL(const std::string& url,
                                       const std::map<std::string, std::string>& params) {
    std::string text = url;
    const char* separator = "?";
    // std::map yields the parameters sorted by name. They are joined unescaped, and the whole text
    // is escaped in one call.
    for (const auto& [name, value] : params) {
        text += separator + name + "=" + value;
        separator = "&";
    }
    return base::percentEncoded(text, "!$&'()*+,/:;=?@%#[]");
}

void MXURLConnection::connectionDidReceiveResponse(net::URLConnection&, const net::URLResponse& response) {
    response_ = response;
}

void MXURLConnection::connectionDidReceiveData(net::URLConnection&, base::Bytes data) {
    if (resData_) {
        resData_->append(data);
    } else {
        resData_ = std::move(data);
    }
    // Progress is reported only after a response with an expected length of at least 1 has
    // arrived.
    if (response_ && response_->expectedContentLength >= 1 && downloadingBlock_) {
        downloadingBlock_(*this, static_cast<int64_t>(resData_->size()), response_->expectedContentLength,
                          std::nullopt);
    }
}

void MXURLConnection::connectionDidFinishLoading(net::URLConnection&) {
    performResponseBlockWithError(std::nullopt);
}

void MXURLConnection::connectionDidFailWithError(net::URLConnection&, const base::Error& error) {
    base::Error reported = error;
    // Only these two codes get their own domain, and the code itself is kept. Every other error
    // passes on unchanged.
    if (error.code == net::kURLErrorNotConnectedToInternet) {
        reported.domain = kNoNetworkErrorDomain;
    } else if (error.code == net::kURLErrorNetworkConnectionLost) {
        reported.domain = kConnectionLostErrorDomain;
    }
    performResponseBlockWithError(reported);
}

}  // namespace tvk
