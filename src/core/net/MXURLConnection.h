#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Error.h"
#include "platform/base/Types.h"
#include "platform/net/URLConnection.h"

namespace tvk {

class MXURLConnectionQueue;

// No network before the start.
inline constexpr const char* kNoNetworkErrorDomain = "无网络连接";
inline constexpr int64_t kNoNetworkErrorCode = -1999;
// The connection dropped during the exchange.
inline constexpr const char* kConnectionLostErrorDomain = "网络异常";

// One HTTP exchange: checks that there is a network, collects the answer and reports the end once
// through its response block, on the main thread. Connections start through a start queue.
class MXURLConnection : public std::enable_shared_from_this<MXURLConnection>,
                        public net::URLConnectionDelegate {
  public:
    using ResponseBlock =
        std::function<void(MXURLConnection& connection, const std::optional<base::Bytes>& data,
                           const std::optional<base::Error>& error)>;
    using DownloadingBlock = std::function<void(MXURLConnection& connection, int64_t received,
                                                int64_t expected, const std::optional<base::Error>& error)>;

    static std::shared_ptr<MXURLConnection> initWithRequest(net::URLRequest request);

    const net::URLRequest& request() const { return request_; }
    // Also makes the request URL the key.
    void setRequest(net::URLRequest request);
    // The duplicate key: a queue never holds two connections with equal keys.
    const std::string& key() const { return key_; }
    void setKey(std::string key) { key_ = std::move(key); }
    void setResponseBlock(ResponseBlock block) { responseBlock_ = std::move(block); }
    void setDownloadingBlock(DownloadingBlock block) { downloadingBlock_ = std::move(block); }
    // Parses the answer's body off the main thread (see net::URLRequest::bodyParser): the response block
    // then gets no bytes, and parsedBody() holds what the parser returned. Before the start.
    void setBodyParser(std::function<std::any(base::Bytes body)> parser) {
        request_.bodyParser = std::move(parser);
    }
    const std::any& parsedBody() const { return parsedBody_; }
    // The same for the response block to keep: moved out, unless connections that followed this one are
    // still to get the same answer; then a copy.
    std::any takeParsedBody();

    const std::shared_ptr<net::URLConnection>& connection() const { return connection_; }
    const std::optional<base::Bytes>& resData() const { return resData_; }
    const std::optional<net::URLResponse>& response() const { return response_; }
    bool didStart() const { return didStart_; }
    std::shared_ptr<MXURLConnectionQueue> queue() const { return queue_.lock(); }

    // Starts the exchange once; without a network it ends at once, inside this call.
    void start();
    // Stops the exchange: no block runs afterwards. The connection leaves its queue, which starts what
    // now fits. While equal connections follow it, the exchange goes on for them.
    void cancel();
    void performResponseBlockWithError(const std::optional<base::Error>& error);

    void startInQueue(const std::shared_ptr<MXURLConnectionQueue>& queue, int index);
    // After the last waiting connection.
    void startInQueue(const std::shared_ptr<MXURLConnectionQueue>& queue);
    void startInGlobalQueue();
    void startInglobalQueueWithIndex(int index);

    // Whether the default route is reachable without first making a connection.
    static bool didConnectedToNetwork();
    // "url?k1=v1&k2=v2", percent-escaped as UTF-8.
    static std::string formatURL(const std::string& url, const std::map<std::string, std::string>& params);

  private:
    friend class MXURLConnectionQueue;

    explicit MXURLConnection(net::URLRequest request);
    // Stops the platform exchange and nothing else.
    void stopExchange();
    // Ends a follower with the answer of the connection it followed.
    void endWithAnswerOf(const MXURLConnection& leader, const std::optional<base::Error>& error);

    void connectionDidReceiveResponse(net::URLConnection&, const net::URLResponse& response) override;
    void connectionDidReceiveData(net::URLConnection&, base::Bytes data) override;
    void connectionDidParseBody(net::URLConnection&, std::any parsed) override {
        parsedBody_ = std::move(parsed);
    }
    void connectionDidFinishLoading(net::URLConnection&) override;
    void connectionDidFailWithError(net::URLConnection&, const base::Error& error) override;

    net::URLRequest request_;
    std::string key_;
    std::shared_ptr<net::URLConnection> connection_;
    std::optional<base::Bytes> resData_;
    std::optional<net::URLResponse> response_;
    std::any parsedBody_;
    ResponseBlock responseBlock_;
    DownloadingBlock downloadingBlock_;
    bool didStart_ = false;
    // Cancelled while followers wait for its answer: its own blocks no longer run.
    bool abandoned_ = false;
    // Not held: queues live for the whole run.
    std::weak_ptr<MXURLConnectionQueue> queue_;
};

}  // namespace tvk
