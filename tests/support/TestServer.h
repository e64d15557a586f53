#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/Types.h"
#include "platform/net/Reachability.h"
#include "proto/Base.pb.h"

namespace httplib {
class Server;
class DataSink;
}  // namespace httplib

namespace testsupport {

// One scripted answer of the TestServer.
struct Reply {
    int status = 200;
    base::Bytes body;
    // Send the headers and a part of the body, then close the connection.
    bool drop = false;
    // Keep the request waiting until the test calls TestServer::release().
    bool hold = false;
    std::vector<std::pair<std::string, std::string>> headers;
    // Send the body in chunks, with no length declared, followed by this many bytes of filler made as
    // they go: large answers without holding them.
    bool chunked = false;
    size_t filler = 0;
    // After chunks: this many trailer fields ("X-Trailer-<n>: " and a value of trailerValueBytes bytes),
    // made as they go; kEndless sends them until the client goes. Paced, each one waits for the test's
    // release() of the path first, as a held answer does.
    size_t trailers = 0;
    size_t trailerValueBytes = 8;
    bool pacedTrailers = false;
    static constexpr size_t kEndless = SIZE_MAX;
    // Declare this length, send the body, then at each release() of the path as many bytes again as
    // sent so far: a slow host that keeps within the idle time-out. The answer ends when they reach the
    // length (the body's size times a power of two).
    size_t dripDeclared = 0;

    static Reply raw(base::Bytes body, int status = 200) {
        return Reply{status, std::move(body), false, false, {}, false, 0};
    }
    static Reply dropped() { return Reply{200, "partial answer", true, false, {}, false, 0}; }
    static Reply redirect(const std::string& location, int status = 301) {
        return Reply{status, "", false, false, {{"Location", location}}, false, 0};
    }
    static Reply chunks(base::Bytes body, size_t filler = 0) {
        Reply r = raw(std::move(body));
        r.chunked = true;
        r.filler = filler;
        return r;
    }
    static Reply dripping(base::Bytes first, size_t declared) {
        Reply r = raw(std::move(first));
        r.dripDeclared = declared;
        return r;
    }
    Reply withTrailers(size_t count, size_t valueBytes = 8, bool paced = false) const {
        Reply r = *this;
        r.trailers = count;
        r.trailerValueBytes = valueBytes;
        r.pacedTrailers = paced;
        return r;
    }
    Reply held() const {
        Reply r = *this;
        r.hold = true;
        return r;
    }
    Reply withStatus(int s) const {
        Reply r = *this;
        r.status = s;
        return r;
    }
};

// An answer envelope as the API server sends it: serialised, scrambled, one line of Base64.
base::Bytes envelopeBody(int code, const std::string& message,
                         const std::optional<base::Bytes>& data = std::nullopt);
inline Reply envelopeWith(int code, const std::string& message,
                          const std::optional<base::Bytes>& data = std::nullopt) {
    return Reply::raw(envelopeBody(code, message, data));
}

struct RecordedRequest {
    std::string path;  // without the leading "/"
    std::string method;
    base::Bytes body;
    std::multimap<std::string, std::string> headers;  // names in lower case
    // The body is Base64 in lines of 64 characters with CR LF between them and none after the last.
    bool framedIn64CharacterLines = false;
    // The decoded request envelope; nothing when the body is not a framed, scrambled envelope.
    std::optional<PBBaseParams> envelope;
};

// A real HTTP server on 127.0.0.1, on a free port, that decodes request envelopes, records them and
// answers per path as scripted; a path without a script gets 404 with an empty body. While it lives it
// is the API base (TOVIKA_API_BASE_URL: make it before the first request, a fixture member is best) and
// the network counts as reachable.
class TestServer {
  public:
    TestServer();
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>/"
    std::string baseUrl() const;
    // The URL of an API path such as "article/getArticleList".
    std::string url(const std::string& path) const { return baseUrl() + path; }

    // The answer for every later request to the path, until changed.
    void answer(const std::string& path, Reply reply);

    std::vector<RecordedRequest> recordedRequests(const std::string& path) const;
    // The decoded envelopes of the requests to the path, in arrival order.
    std::vector<PBBaseParams> requests(const std::string& path) const;
    // The request messages inside those envelopes.
    template <class Message>
    std::vector<Message> requestMessages(const std::string& path) const {
        std::vector<Message> messages;
        for (const auto& envelope : requests(path)) {
            Message m;
            m.ParsePartialFromString(envelope.data_p());
            messages.push_back(std::move(m));
        }
        return messages;
    }
    size_t requestCount(const std::string& path) const;
    // The path of every request so far, in arrival order.
    std::vector<std::string> requestedPaths() const;
    size_t totalRequestCount() const;

    // Held answers: how many wait now, and letting go of one (or all) of a path.
    size_t heldCount(const std::string& path) const;
    void release(const std::string& path);
    void releaseAll();
    // The trailer fields sent so far in answers to the path.
    size_t trailersSent(const std::string& path) const;

  private:
    // Records the request and picks its answer; a held answer waits here for its release.
    Reply handle(RecordedRequest request);
    // Counts the path as held until the test releases it; false when the server stops first.
    bool waitForRelease(const std::string& path, std::unique_lock<std::mutex>& lock);
    // Sends a chunked body, then its trailer fields.
    bool sendChunks(const std::string& path, const Reply& reply, httplib::DataSink& sink);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::optional<std::string> previousApiBase_;
    net::ScopedReachabilityOverride reachable_{true};

    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::map<std::string, Reply> replies_;
    std::vector<RecordedRequest> recorded_;
    std::map<std::string, size_t> held_;
    std::map<std::string, size_t> releases_;
    std::map<std::string, size_t> trailersSent_;
    bool stopping_ = false;
};

// A server that accepts connections and never answers: for time-outs.
class SilentServer {
  public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int port() const { return port_; }
    std::string baseUrl() const;

  private:
    int socket_ = -1;
    int port_ = 0;
};

// A server whose answer's head is long: to each request, a status line and this many header fields of
// 48 bytes each ("X-Field-<n>: " and a value), then the body "body"; with Reply::kEndless, fields until the
// client goes.
class LongHeadServer {
  public:
    explicit LongHeadServer(size_t fields);
    ~LongHeadServer();
    LongHeadServer(const LongHeadServer&) = delete;
    LongHeadServer& operator=(const LongHeadServer&) = delete;
    std::string baseUrl() const;

  private:
    void serve();

    const size_t fields_;
    int socket_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// A server whose answer's head never ends and comes a piece at each release(): to each request, an
// interim head ("HTTP/1.1 102 Processing" and its empty line) each time, or a status line and then one
// header field each time.
class PacedHeadServer {
  public:
    enum class Piece { InterimHead, HeaderField };
    explicit PacedHeadServer(Piece piece);
    ~PacedHeadServer();
    PacedHeadServer(const PacedHeadServer&) = delete;
    PacedHeadServer& operator=(const PacedHeadServer&) = delete;
    std::string baseUrl() const;

    // Requests read so far, and pieces sent to them.
    size_t requests() const;
    size_t sent() const;
    void release();

  private:
    void serve();
    // Waits for the next release; false once stopping.
    bool waitForRelease();

    const Piece piece_;
    int socket_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    size_t releases_ = 0;
    size_t requests_ = 0;
    size_t sent_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

// A port on 127.0.0.1 where nothing listens: connecting is refused.
class ClosedPort {
  public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    int port() const { return port_; }
    std::string baseUrl() const;

  private:
    int socket_ = -1;
    int port_ = 0;
};

}  // namespace testsupport
