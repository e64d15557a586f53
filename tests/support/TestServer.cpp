/*
 * Implements the HTTP test server on a cpp-httplib server, plus several raw-socket servers for
 * edge cases. TestServer answers every GET and POST through one handler. It records the request,
 * takes the reply set by answer() for its path (404 otherwise) and writes it plainly, chunked with
 * trailers, dripped in growing pieces or cut short. Held requests, dripped pieces and paced
 * trailers all wait in waitForRelease on one mutex and condition variable, counted per path and
 * let go by release() or releaseAll(). The constructor points the API base variable at the server
 * and the destructor restores it.
 */
#include "tests/support/TestServer.h"

#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "tests/support/LoopbackSocket.h"
#include "tools/loopback_http/LoopbackListen.h"
#include "tools/server_envelope/ServerEnvelope.h"

namespace testsupport {
namespace {

constexpr const char* kApiBaseVariable = "TOVIKA_API_BASE_URL";

std::string localUrl(int port) { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

}  // namespace

base::Bytes envelopeBody(int code, const std::string& message, const std::optional<base::Bytes>& data) {
    return serverenvelope::responseBody(code, message, data);
}

TestServer::TestServer() : server_(std::make_unique<httplib::Server>()) {
    // Enough workers for every held request a test keeps waiting.
    server_->new_task_queue = [] { return new httplib::ThreadPool(32); };
    // Headers and body leave in separate writes: without this the body could wait for the client's
    // delayed acknowledgement (40 ms). Accepted sockets take it from the listening one.
    server_->set_tcp_nodelay(true);
    // Shared by both routes: turns an httplib request into a RecordedRequest, runs handle() and
    // fills in the response according to the reply's mode.
    auto respond = [this](const httplib::Request& request, const base::Bytes& body,
                          httplib::Response& response) {
        std::multimap<std::string, std::string> headers;
        // Names are lowercased so tests can look headers up regardless of case; the multimap keeps
        // repeated fields.
        for (const auto& [name, value] : request.headers) {
            std::string lower = name;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            headers.emplace(lower, value);
        }
        // The path loses its leading slash, so "/user/info" is recorded as "user/info". The body
        // is also checked for 64-character line framing and decoded into the envelope that
        // requests() later reads.
        const Reply reply = handle(RecordedRequest{
            request.path.substr(1), request.method, body, std::move(headers),
            serverenvelope::isFramedIn64CharacterLines(body), serverenvelope::decodeRequestBody(body)});
        response.status = reply.status;
        for (const auto& [name, value] : reply.headers) response.set_header(name, value);
        if (reply.chunked) {
            // Framed here rather than by the library, which sends no trailer fields.
            response.set_header("Transfer-Encoding", "chunked");
            response.set_content_provider(
                "text/plain", [this, path = request.path.substr(1), reply](size_t, httplib::DataSink& sink) {
                    // sendChunks writes the whole body and calls done(), ending the provider.
                    return sendChunks(path, reply, sink);
                });
            return;
        }
        if (reply.dripDeclared) {
            response.set_content_provider(
                reply.dripDeclared, "image/png",
                [this, path = request.path.substr(1), first = reply.body, sent = size_t(0)](
                    size_t, size_t, httplib::DataSink& sink) mutable {
                    // The first call writes the reply body at once. Each later call waits for one
                    // release of the path, then writes as many bytes as have gone so far, doubling
                    // the total: a 100-byte body is followed by 100, 200, 400 bytes and so on.
                    if (sent == 0) {
                        sent = first.size();
                        return sink.write(first.data(), first.size());
                    }
                    {
                        std::unique_lock lock(mutex_);
                        // False when the server is stopping, which aborts the response.
                        if (!waitForRelease(path, lock)) return false;
                    }
                    const std::string piece(sent, 'd');
                    sent += piece.size();
                    return sink.write(piece.data(), piece.size());
                });
            return;
        }
        if (!reply.drop) {
            response.set_content(reply.body, "text/plain");
            return;
        }
        // Promise more than is sent, then give up: the client sees the connection close mid-answer.
        const base::Bytes part = reply.body;
        response.set_content_provider(part.size() + 1000, "text/plain",
                                      [part](size_t, size_t, httplib::DataSink& sink) {
                                          sink.write(part.data(), part.size());
                                          return false;
                                      });
    };
    // Bodies are read here rather than by the library, which caps form-encoded bodies (the content type
    // a POST gets by default) at a few kilobytes.
    server_->Post(".*", [respond](const httplib::Request& request, httplib::Response& response,
                                  const httplib::ContentReader& reader) {
        base::Bytes body;
        reader([&](const char* data, size_t length) {
            body.append(data, length);
            return true;
        });
        respond(request, body, response);
    });
    server_->Get(".*", [respond](const httplib::Request& request, httplib::Response& response) {
        respond(request, request.body, response);
    });
    port_ = loopback::listen(*server_);
    if (port_ <= 0) throw std::runtime_error("TestServer could not bind");
    // listen_after_bind serves on this thread until stop().
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() before the loop runs would be missed and the loop would never end.
    while (!server_->is_running()) std::this_thread::yield();

    // The earlier value is kept so the destructor can restore it.
    if (const char* previous = std::getenv(kApiBaseVariable)) previousApiBase_ = previous;
    ::setenv(kApiBaseVariable, baseUrl().c_str(), 1);
}

TestServer::~TestServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Stopping is flagged and waiters are woken before stop(), so held requests, dripped bodies
    // and paced trailers leave waitForRelease and their workers can finish; the join then waits
    // for the listen thread.
    released_.notify_all();
    server_->stop();
    thread_.join();
    if (previousApiBase_) {
        ::setenv(kApiBaseVariable, previousApiBase_->c_str(), 1);
    } else {
        ::unsetenv(kApiBaseVariable);
    }
}

std::string TestServer::baseUrl() const { return localUrl(port_); }

void TestServer::answer(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    // Replaces any earlier reply for the path; requests already handled keep the copy they took.
    replies_[path] = std::move(reply);
}

Reply TestServer::handle(RecordedRequest request) {
    const std::string path = request.path;
    std::unique_lock lock(mutex_);
    // Recorded before the reply is chosen, so a held request already counts in requestCount().
    recorded_.push_back(std::move(request));
    auto it = replies_.find(path);
    Reply reply = it != replies_.end() ? it->second : Reply::raw("", 404);
    // Waits with the lock released by the condition variable; the same reply is returned whether
    // released or woken by stopping.
    if (reply.hold) waitForRelease(path, lock);
    return reply;
}

bool TestServer::waitForRelease(const std::string& path, std::unique_lock<std::mutex>& lock) {
    // held_ counts the waiters per path for heldCount() and releaseAll().
    ++held_[path];
    // A release made before anyone waits stays in releases_, so the next waiter on that path
    // passes at once.
    released_.wait(lock, [&] { return stopping_ || releases_[path] > 0; });
    // Checked again because stopping also ends the wait; a waiter woken by stopping with a release
    // pending still takes it.
    const bool released = releases_[path] > 0;
    if (released) --releases_[path];
    --held_[path];
    return released;
}

bool TestServer::sendChunks(const std::string& path, const Reply& reply, httplib::DataSink& sink) {
    const auto send = [&](std::string_view bytes) { return sink.write(bytes.data(), bytes.size()); };
    const auto chunk = [&](std::string_view data) {
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", data.size());
        return send(size) && send(data) && send("\r\n");
    };
    // An empty body sends no chunk, since a zero-size chunk would end the body early.
    if (!reply.body.empty() && !chunk(reply.body)) return false;
    const std::string piece(64 * 1024, 'x');
    // Filler goes out in chunks of at most 64 KiB: 150000 bytes become 65536, 65536 and 18928.
    for (size_t left = reply.filler; left > 0;) {
        const size_t size = std::min(left, piece.size());
        if (!chunk(std::string_view(piece).substr(0, size))) return false;
        left -= size;
    }
    // The last chunk takes no CRLF of its own here: the trailer fields follow it, and the final
    // empty line ends them.
    if (!send("0\r\n")) return false;
    const std::string value(reply.trailerValueBytes, 'v');
    for (size_t n = 0; n < reply.trailers; ++n) {
        if (reply.pacedTrailers) {
            // Each paced trailer waits for its own release, so a test can let the trailers out one
            // by one and watch trailersSent().
            std::unique_lock lock(mutex_);
            if (!waitForRelease(path, lock)) return false;
        }
        if (!send("X-Trailer-" + std::to_string(n) + ": " + value + "\r\n")) return false;
        std::lock_guard lock(mutex_);
        ++trailersSent_[path];
    }
    // The empty line closes the trailer section; done() tells the library the body is complete.
    if (!send("\r\n")) return false;
    sink.done();
    return true;
}

std::vector<RecordedRequest> TestServer::recordedRequests(const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::vector<RecordedRequest> result;
    // Copies are returned so callers read them without the lock while handlers keep recording.
    for (const auto& r : recorded_) {
        if (r.path == path) result.push_back(r);
    }
    return result;
}

std::vector<PBBaseParams> TestServer::requests(const std::string& path) const {
    std::vector<PBBaseParams> result;
    for (const auto& r : recordedRequests(path)) {
        // Requests whose body did not decode as an envelope are left out, so this can be shorter
        // than requestCount().
        if (r.envelope) result.push_back(*r.envelope);
    }
    return result;
}

size_t TestServer::requestCount(const std::string& path) const { return recordedRequests(path).size(); }

std::vector<std::string> TestServer::requestedPaths() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> paths;
    for (const auto& r : recorded_) paths.push_back(r.path);
    return paths;
}

size_t TestServer::totalRequestCount() const {
    std::lock_guard lock(mutex_);
    return recorded_.size();
}

size_t TestServer::heldCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = held_.find(path);
    return it == held_.end() ? 0 : it->second;
}

void TestServer::release(const std::string& path) {
    {
        std::lock_guard lock(mutex_);
        ++releases_[path];
    }
    released_.notify_all();
}

void TestServer::releaseAll() {
    {
        std::lock_guard lock(mutex_);
        // Credits only the requests waiting now; a request held afterwards still needs its own
        // release.
        for (const auto& [path, count] : held_) releases_[path] += count;
    }
    released_.notify_all();
}

size_t TestServer::trailersSent(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = trailersSent_.find(path);
    return it == trailersSent_.end() ? 0 : it->second;
}

SilentServer::SilentServer() {
    socket_ = boundLoopbackSocket(port_);
    // The kernel completes the handshakes of the backlog; nobody ever reads or answers.
    ::listen(socket_, 64);
}

SilentServer::~SilentServer() { ::close(socket_); }

std::string SilentServer::baseUrl() const { return localUrl(port_); }

LongHeadServer::LongHeadServer(size_t fields) : fields_(fields) {
    socket_ = boundLoopbackSocket(port_);
    ::listen(socket_, 8);
    thread_ = std::thread([this] { serve(); });
}

LongHeadServer::~LongHeadServer() {
    // Wakes the accept: the thread ends.
    ::shutdown(socket_, SHUT_RDWR);
    thread_.join();
    ::close(socket_);
}

std::string LongHeadServer::baseUrl() const { return localUrl(port_); }

void LongHeadServer::serve() {
    for (;;) {
        const int client = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        // The request is read once and ignored; the answer is the same for any request.
        char request[4096];
        (void)::recv(client, request, sizeof request, 0);
        std::string bytes = "HTTP/1.1 200 OK\r\n";
        bool sent = true;
        for (size_t field = 0; sent && field < fields_; ++field) {
            char line[64];
            // Each field line is 48 bytes: "X-Field-", 8 digits, ": ", the value padded to 28
            // characters and CRLF.
            std::snprintf(line, sizeof line, "X-Field-%08zu: %28s\r\n", field, "value");
            bytes += line;
            // The head is sent in batches of at least 64 KiB rather than built whole; after the
            // 17-byte status line, the first batch goes after 1365 fields.
            if (bytes.size() < 64 * 1024) continue;
            // A short or failed send stops the fields and skips the tail.
            sent = ::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
            bytes.clear();
        }
        // The head ends with a 4-byte body, so a client that accepts the head gets a whole answer.
        bytes += "Content-Length: 4\r\n\r\nbody";
        if (sent) (void)::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        ::close(client);
    }
}

PacedHeadServer::PacedHeadServer(Piece piece) : piece_(piece) {
    socket_ = boundLoopbackSocket(port_);
    ::listen(socket_, 8);
    thread_ = std::thread([this] { serve(); });
}

PacedHeadServer::~PacedHeadServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    released_.notify_all();
    // Wakes the accept: the thread ends.
    ::shutdown(socket_, SHUT_RDWR);
    thread_.join();
    ::close(socket_);
}

std::string PacedHeadServer::baseUrl() const { return localUrl(port_); }

size_t PacedHeadServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

size_t PacedHeadServer::sent() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

void PacedHeadServer::release() {
    {
        std::lock_guard lock(mutex_);
        ++releases_;
    }
    released_.notify_all();
}

// Unlike TestServer::waitForRelease, stopping wins over any pending releases.
bool PacedHeadServer::waitForRelease() {
    std::unique_lock lock(mutex_);
    released_.wait(lock, [&] { return stopping_ || releases_ > 0; });
    if (stopping_) return false;
    --releases_;
    return true;
}

void PacedHeadServer::serve() {
    for (;;) {
        const int client = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        char request[4096];
        (void)::recv(client, request, sizeof request, 0);
        {
            std::lock_guard lock(mutex_);
            ++requests_;
        }
        // For header fields, the status line goes first, so each later piece is one more field of
        // a head already begun.
        if (piece_ == Piece::HeaderField) {
            const std::string status = "HTTP/1.1 200 OK\r\n";
            (void)::send(client, status.data(), status.size(), MSG_NOSIGNAL);
        }
        // One piece per release, until stopping or a failed send; n numbers the fields, so they
        // read X-Field-0, X-Field-1 and so on.
        for (size_t n = 0; waitForRelease(); ++n) {
            // In the interim mode, each release sends a whole 102 head, ended by its empty line.
            const std::string bytes = piece_ == Piece::InterimHead
                                          ? std::string("HTTP/1.1 102 Processing\r\n\r\n")
                                          : "X-Field-" + std::to_string(n) + ": value\r\n";
            if (::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL) != ssize_t(bytes.size())) break;
            std::lock_guard lock(mutex_);
            // sent_ counts only pieces that were fully written.
            ++sent_;
        }
        ::close(client);
    }
}

ClosedPort::ClosedPort() {
    // Bound but not listening: the port stays ours and every connection attempt is refused.
    socket_ = boundLoopbackSocket(port_);
}

ClosedPort::~ClosedPort() { ::close(socket_); }

std::string ClosedPort::baseUrl() const { return localUrl(port_); }

}  // namespace testsupport
