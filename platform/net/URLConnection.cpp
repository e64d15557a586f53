#include "platform/net/URLConnection.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/net/Curl.h"
#include "platform/net/HTTPHeaderReader.h"
#include "platform/net/URLError.h"

namespace net {

// The whole of an exchange, handed to the main thread once: the response when one came, the body
// bytes, then how it ended.
struct URLConnection::Event {
    enum class Kind { Finished, Failed } kind;
    std::optional<URLResponse> response;
    base::Bytes data;
    base::Error error;
    // What the request's body parser made of the data, which is then left empty.
    std::optional<std::any> parsedBody;
};

// The libcurl side of one exchange. Its easy handle is made, used and given back by the network thread
// alone, so the main thread never waits for libcurl, nor for opening it; the flags below are what the
// main thread shares with it.
struct URLConnection::Transfer {
    // Takes the request's body, body parser and body reservation: only this side uses them.
    Transfer(URLRequest& request, std::weak_ptr<URLConnection> owner);
    // On the network thread, before the multi handle takes the exchange: the easy handle and its options.
    void prepare();
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    void post(Event event) {
        done.store(true);
        base::dispatchMain([owner = owner, event = std::move(event)]() mutable {
            if (auto connection = owner.lock()) connection->handle(std::move(event));
        });
    }
    void touch() { lastActivity.store(base::uptime()); }
    // Once the multi handle is done with the exchange, on the network thread: the easy handle goes back
    // to the pool, and what only this side used is freed here rather than by the main thread.
    void release();

    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static size_t onData(char* data, size_t size, size_t count, void* self);
    // Counts a line that came after the head (a trailer field, or the empty line ending them); false,
    // and tooLarge set, when it takes what came after the head past the bounds.
    bool countAfterHead(std::string_view line);
    // Adds a piece of the body, its buffer never larger than the bound; false, and tooLarge set, when
    // the piece would take what came after the head past it.
    bool keep(const char* data, size_t length);
    // Room for `size` bytes of body, never past the bound (see keep); false, and tooLarge set, when
    // holdBodyBytes refuses the growth.
    bool grow(size_t size);
    static int onProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                          curl_off_t ulNow);

    const std::weak_ptr<URLConnection> owner;
    const std::string url;
    const std::string method;
    const std::vector<std::pair<std::string, std::string>> requestHeaders;
    const bool hasBody;
    const size_t maxBodyBytes;
    const std::string tunnelProxy;  // see ScopedProxyTunnel
    std::function<std::any(base::Bytes)> bodyParser;
    std::function<bool(size_t)> holdBodyBytes;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    base::Bytes body;
    char errorText[CURL_ERROR_SIZE] = {};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};  // out of the multi handle, its event posted
    std::atomic<base::TimeInterval> lastActivity{0};
    // Network thread only.
    HTTPHeaderReader header{url};
    base::Bytes received;
    // Body and trailer bytes: everything after the head counts against the body bound.
    size_t afterHead = 0;
    // What holdBodyBytes was last told: the body's buffer, once it left the string's own few bytes.
    size_t held = 0;
    size_t trailerFields = 0;
    // Far above the few a server sends (a checksum, a signature).
    static constexpr size_t kMostTrailerFields = 100;
    std::optional<std::string> tooLarge;  // why the answer was cut off, for the log
    curl_off_t downloaded = 0;
    curl_off_t uploaded = 0;
};

namespace {

std::mutex& tunnelMutex() {
    static auto* m = new std::mutex();
    return *m;
}
std::string& tunnelProxy() {
    static auto* proxy = new std::string();
    return *proxy;
}

// Keeps the network thread from opening libcurl while the program starts (see holdNetworkStart).
class StartLatch {
  public:
    static StartLatch& shared() {
        static StartLatch* latch =
            new StartLatch();  // never destroyed: the network thread may wait on it at exit
        return *latch;
    }
    void hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        released_.notify_all();
    }
    void waitUntilReleased() {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [&] { return !held_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false;
};

// Where the network thread stops for good at the program's end (see stopNetwork): once parked it touches
// nothing any more.
class ShutdownPark {
  public:
    static ShutdownPark& shared() {
        static ShutdownPark* park =
            new ShutdownPark();  // never destroyed: the network thread waits in it at exit
        return *park;
    }
    void request() {
        std::lock_guard lock(mutex_);
        requested_ = true;
    }
    // On the network thread, at each turn: waits for good once asked to.
    void parkIfRequested() {
        std::unique_lock lock(mutex_);
        if (!requested_) return;
        parked_ = true;
        changed_.notify_all();
        changed_.wait(lock, [] { return false; });
    }
    void waitUntilParked(std::chrono::seconds atMost) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, atMost, [&] { return parked_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool requested_ = false;
    bool parked_ = false;
};

// One thread runs every exchange through a curl multi handle; it lives for the whole process.
class NetworkThread {
  public:
    static NetworkThread& shared() {
        static NetworkThread* thread = [] {
            started().store(true);
            return new NetworkThread();  // never destroyed: exchanges may end at exit
        }();
        return *thread;
    }

    // Whether shared() has made the thread; nothing else starts it.
    static std::atomic<bool>& started() {
        static std::atomic<bool> made{false};
        return made;
    }

    void add(std::shared_ptr<URLConnection::Transfer> transfer) {
        {
            std::lock_guard lock(mutex_);
            toAdd_.push_back(std::move(transfer));
        }
        // Woken after the unlock, the thread does not block again on the mutex still held here.
        wake();
    }

    // Freed at the thread's next wake; nothing wakes it for this.
    void releaseLater(std::shared_ptr<void> object) {
        std::lock_guard lock(mutex_);
        toRelease_.push_back(std::move(object));
    }

    // Wakes the thread to stop (see stopNetwork): it parks at its next turn.
    void stop() { wake(); }

    void remove(std::shared_ptr<URLConnection::Transfer> transfer) {
        {
            std::lock_guard lock(mutex_);
            toRemove_.push_back(std::move(transfer));
        }
        wake();
    }

  private:
    NetworkThread() : wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        std::thread([this] { loop(); }).detach();
    }

    // A counter the poll also waits on, rather than curl's own wake-up: one write of eight bytes instead
    // of a message through a socket pair, which cost the waking thread a buffer allocation. Until the
    // thread has its multi handle there is nothing to wake: it reads its lists before waiting.
    void wake() {
        const uint64_t one = 1;
        if (wakeFd_ >= 0 && ::write(wakeFd_, &one, sizeof one) == sizeof one) return;
        if (CURLM* multi = multi_.load()) curl().multi_wakeup(multi);
    }

    void loop() {
        StartLatch::shared().waitUntilReleased();
        ShutdownPark::shared().parkIfRequested();
        // libcurl is opened and set up here, so a program's first exchange does not hold up its main thread.
        curl().global_init(CURL_GLOBAL_DEFAULT);
        CURLM* const multi = curl().multi_init();
        multi_.store(multi);
        for (;;) {
            ShutdownPark::shared().parkIfRequested();
            std::vector<std::shared_ptr<URLConnection::Transfer>> adding, removing;
            std::vector<std::shared_ptr<void>> releasing;
            {
                std::lock_guard lock(mutex_);
                adding.swap(toAdd_);
                removing.swap(toRemove_);
                releasing.swap(toRelease_);
            }
            releasing.clear();
            for (auto& t : adding) {
                if (t->cancelled.load()) continue;
                t->prepare();
                curl().multi_add_handle(multi, t->easy);
                active_[t->easy] = t;
            }
            for (auto& t : removing) {
                detach(t->easy);
                t->release();
            }

            int running = 0;
            curl().multi_perform(multi, &running);
            int pending = 0;
            while (CURLMsg* message = curl().multi_info_read(multi, &pending)) {
                if (message->msg != CURLMSG_DONE) continue;
                auto it = active_.find(message->easy_handle);
                if (it == active_.end()) continue;
                auto transfer = it->second;
                const CURLcode result = message->data.result;
                detach(transfer->easy);
                if (transfer->cancelled.load()) {
                    transfer->release();
                    continue;
                }
                auto event = finished(*transfer, result);
                // Here rather than where the main thread lets the exchange go, and before the main
                // thread is told: freeing beside it would contend for the allocator.
                transfer->release();
                transfer->post(std::move(event));
            }
            curl_waitfd woken{wakeFd_, CURL_WAIT_POLLIN, 0};
            curl().multi_poll(multi, &woken, wakeFd_ < 0 ? 0 : 1, 1000, nullptr);
            uint64_t count;
            if (woken.revents) (void)!::read(wakeFd_, &count, sizeof count);
        }
    }

    void detach(CURL* easy) {
        auto it = active_.find(easy);
        if (it == active_.end()) return;
        curl().multi_remove_handle(multi_.load(), easy);
        active_.erase(it);
    }

    static URLConnection::Event finished(URLConnection::Transfer& transfer, CURLcode result) {
        URLConnection::Event event;
        event.response = transfer.header.takeResponse();
        // A body cut off at the bound is nobody's: it goes with the transfer.
        if (!transfer.tooLarge) event.data = std::move(transfer.received);
        if (result == CURLE_OK) {
            event.kind = URLConnection::Event::Kind::Finished;
            // Here, in the order exchanges finish: their events reach the main thread in that order.
            if (transfer.bodyParser) event.parsedBody = transfer.bodyParser(std::move(event.data));
        } else {
            long osErrno = 0;
            curl().easy_getinfo(transfer.easy, CURLINFO_OS_ERRNO, &osErrno);
            const std::string text =
                transfer.errorText[0] ? transfer.errorText : curl().easy_strerror(result);
            event.kind = URLConnection::Event::Kind::Failed;
            event.error =
                transfer.tooLarge
                    ? makeURLError(kURLErrorDataLengthExceedsMaximum, transfer.url, *transfer.tooLarge)
                    : makeURLError(urlErrorCodeForTransfer(result, osErrno), transfer.url, text);
        }
        return event;
    }

    std::atomic<CURLM*> multi_{nullptr};
    std::mutex mutex_;
    std::vector<std::shared_ptr<URLConnection::Transfer>> toAdd_;
    std::vector<std::shared_ptr<URLConnection::Transfer>> toRemove_;
    std::vector<std::shared_ptr<void>> toRelease_;
    const int wakeFd_;
    std::map<CURL*, std::shared_ptr<URLConnection::Transfer>> active_;
};

// Easy handles are kept for the next exchange instead of being made and freed each time.
class EasyPool {
  public:
    static CURL* take() {
        std::lock_guard lock(mutex());
        auto& handles = pool();
        if (handles.empty()) return curl().easy_init();
        CURL* easy = handles.back();
        handles.pop_back();
        return easy;
    }
    static void give(CURL* easy) {
        if (!easy) return;
        curl().easy_reset(easy);
        std::lock_guard lock(mutex());
        auto& handles = pool();
        if (handles.size() < kKept) {
            handles.push_back(easy);
            return;
        }
        curl().easy_cleanup(easy);
    }

  private:
    static constexpr size_t kKept = 8;
    static std::mutex& mutex() {
        static auto* m = new std::mutex();  // never destroyed: transfers may end at exit
        return *m;
    }
    static std::vector<CURL*>& pool() {
        static auto* handles = new std::vector<CURL*>();
        return *handles;
    }
};

}  // namespace

URLConnection::Transfer::Transfer(URLRequest& request, std::weak_ptr<URLConnection> owner)
    : owner(std::move(owner)),
      url(request.url),
      method(request.method),
      requestHeaders(request.headers),
      hasBody(request.body.has_value()),
      maxBodyBytes(request.maxBodyBytes),
      tunnelProxy([] {
          std::lock_guard lock(tunnelMutex());
          return net::tunnelProxy();
      }()),
      bodyParser(std::move(request.bodyParser)),
      holdBodyBytes(std::move(request.holdBodyBytes)) {
    if (request.body) body = std::move(*request.body);
    touch();
}

void URLConnection::Transfer::prepare() {
    easy = EasyPool::take();
    curl().easy_setopt(easy, CURLOPT_URL, url.c_str());
    // Addresses come from servers: any other scheme fails before a socket opens, redirects included.
    curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    if (!tunnelProxy.empty()) {
        curl().easy_setopt(easy, CURLOPT_PROXY, tunnelProxy.c_str());
        curl().easy_setopt(easy, CURLOPT_HTTPPROXYTUNNEL, 1L);
    }
    if (method == "POST") {
        curl().easy_setopt(easy, CURLOPT_POST, 1L);
    } else if (method != "GET") {
        curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    // A POST without a body still names its empty one: libcurl would otherwise read the body from the
    // program's standard input.
    if (hasBody || method == "POST") {
        curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl().easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
    }
    for (const auto& [name, value] : requestHeaders) {
        headers = curl().slist_append(headers, (name + ": " + value).c_str());
    }
    // libcurl would otherwise ask larger POST bodies to wait for "100 Continue".
    headers = curl().slist_append(headers, "Expect:");
    curl().easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl().easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onData);
    curl().easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl().easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl().easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    curl().easy_setopt(easy, CURLOPT_XFERINFODATA, this);
}

void URLConnection::Transfer::release() {
    EasyPool::give(easy);
    easy = nullptr;
    if (headers) curl().slist_free_all(headers);
    headers = nullptr;
    base::Bytes().swap(body);
    base::Bytes().swap(received);
    bodyParser = nullptr;
    holdBodyBytes = nullptr;
    header = HTTPHeaderReader({});
}

URLConnection::Transfer::~Transfer() { release(); }

size_t URLConnection::Transfer::onHeader(char* data, size_t size, size_t count, void* self) {
    auto& t = *static_cast<Transfer*>(self);
    const size_t length = size * count;
    if (t.cancelled.load()) return 0;
    // Which request the line answers: a proxy's reply to CONNECT comes here too, ahead of the answer.
    long requestBytes = 0;
    curl().easy_getinfo(t.easy, CURLINFO_REQUEST_SIZE, &requestBytes);
    // Lines after the head are trailer fields, which libcurl hands here too: bounded with the body, and
    // no sign of life, so a trickle of them cannot hold the exchange past its idle time-out. Nor is a
    // line of a head, interim heads included: a head is whole within the time-out of the request it
    // answers; its end is what moves.
    const auto line = t.header.readLine(std::string_view(data, length), uint64_t(requestBytes));
    if (line == HTTPHeaderReader::Line::AfterHead)
        return t.countAfterHead(std::string_view(data, length)) ? length : 0;
    if (line == HTTPHeaderReader::Line::HeadEnd) t.touch();
    // Refused on its word, before any of the body is read.
    if (const auto& response = t.header.response();
        response && response->expectedContentLength > 0 &&
        uint64_t(response->expectedContentLength) > t.maxBodyBytes) {
        t.tooLarge = "Body declared larger than " + std::to_string(t.maxBodyBytes) + " bytes";
        return 0;
    }
    return length;
}

size_t URLConnection::Transfer::onData(char* data, size_t size, size_t count, void* self) {
    auto& t = *static_cast<Transfer*>(self);
    const size_t length = size * count;
    if (t.cancelled.load()) return 0;
    t.touch();
    return t.keep(data, length) ? length : 0;
}

bool URLConnection::Transfer::countAfterHead(std::string_view line) {
    if (line.size() > maxBodyBytes - afterHead) {
        tooLarge = "Answer larger than " + std::to_string(maxBodyBytes) + " bytes after its head";
        return false;
    }
    afterHead += line.size();
    const bool field = line.find_first_not_of("\r\n") != std::string_view::npos;
    if (field && ++trailerFields > kMostTrailerFields) {
        tooLarge = "More than " + std::to_string(kMostTrailerFields) + " trailer fields";
        return false;
    }
    return true;
}

bool URLConnection::Transfer::keep(const char* data, size_t length) {
    if (length > maxBodyBytes - afterHead) {
        tooLarge = "Answer larger than " + std::to_string(maxBodyBytes) + " bytes after its head";
        return false;
    }
    afterHead += length;
    if (received.size() + length > received.capacity() && !grow(received.size() + length)) return false;
    received.append(data, length);
    return true;
}

bool URLConnection::Transfer::grow(size_t size) {
    size_t capacity = std::max(size, 2 * received.capacity());
    // Past half the bound, the next step is the bound itself: the old buffer and the new one, both
    // held while the bytes move, never come to more than one and a half times the bound.
    if (capacity > maxBodyBytes / 2) capacity = maxBodyBytes;
    // Room is taken as bytes come, never for bytes only promised: a host may declare the bound and send
    // a byte a minute. A declared length only keeps the last step from passing it.
    if (const auto& response = header.response();
        response && response->expectedContentLength > 0 && uint64_t(response->expectedContentLength) >= size)
        capacity = std::min(capacity, size_t(response->expectedContentLength));
    // While the bytes move both buffers are held, and counted: the new one is asked for beside the old.
    if (holdBodyBytes && !holdBodyBytes(held + capacity)) {
        // Cut off, the body is nobody's: its bytes go at once, for the exchanges sharing the bound.
        base::Bytes().swap(received);
        tooLarge = "Answer past the bytes its exchange may hold with others";
        return false;
    }
    // Made anew rather than reserved: a string's reserve of less than twice what it holds doubles it,
    // past the bound and past what was granted.
    base::Bytes grown;
    grown.reserve(capacity);
    grown.append(received);
    received.swap(grown);
    base::Bytes().swap(grown);
    held = capacity;
    if (holdBodyBytes) holdBodyBytes(held);
    return true;
}

int URLConnection::Transfer::onProgress(void* self, curl_off_t, curl_off_t dlNow, curl_off_t,
                                        curl_off_t ulNow) {
    auto& t = *static_cast<Transfer*>(self);
    if (dlNow != t.downloaded || ulNow != t.uploaded) {
        t.downloaded = dlNow;
        t.uploaded = ulNow;
        t.touch();
    }
    return t.cancelled.load() ? 1 : 0;
}

std::shared_ptr<URLConnection> URLConnection::start(URLRequest request,
                                                    std::shared_ptr<URLConnectionDelegate> delegate) {
    std::shared_ptr<URLConnection> connection(new URLConnection(std::move(request), std::move(delegate)));
    connection->begin();
    return connection;
}

ScopedProxyTunnel::ScopedProxyTunnel(std::string proxy) {
    std::lock_guard lock(tunnelMutex());
    previous_ = std::exchange(tunnelProxy(), std::move(proxy));
}

ScopedProxyTunnel::~ScopedProxyTunnel() {
    std::lock_guard lock(tunnelMutex());
    tunnelProxy() = std::move(previous_);
}

void holdNetworkStart() { StartLatch::shared().hold(); }

void releaseNetworkStart() { StartLatch::shared().release(); }

void stopNetwork() {
    ShutdownPark::shared().request();
    // A thread still held at its start goes on only to park.
    StartLatch::shared().release();
    if (!NetworkThread::started().load()) return;
    NetworkThread::shared().stop();
    ShutdownPark::shared().waitUntilParked(std::chrono::seconds(2));
}

void URLConnection::releaseOnNetworkThread(std::shared_ptr<void> object) {
    NetworkThread::shared().releaseLater(std::move(object));
}

URLConnection::URLConnection(URLRequest request, std::shared_ptr<URLConnectionDelegate> delegate)
    : request_(std::move(request)), delegate_(std::move(delegate)) {}

URLConnection::~URLConnection() {
    if (state_ == State::Running) end();
}

void URLConnection::begin() {
    transfer_ = std::make_shared<Transfer>(request_, weak_from_this());
    NetworkThread::shared().add(transfer_);
    if (request_.timeoutInterval > 0) scheduleIdleCheck(request_.timeoutInterval);
}

void URLConnection::cancel() {
    if (state_ != State::Running) return;
    end();
    delegate_.reset();
}

void URLConnection::end() {
    state_ = State::Ended;
    base::RunLoop::main().cancel(idleCheck_);
    transfer_->cancelled.store(true);
    // A transfer that is done has left the network thread already: nothing to wake it for.
    if (!transfer_->done.load()) NetworkThread::shared().remove(transfer_);
}

void URLConnection::handle(Event event) {
    if (state_ != State::Running) return;
    auto self = shared_from_this();
    // A delegate may cancel at each step; what follows is then not delivered.
    if (event.response) {
        if (auto delegate = delegate_) delegate->connectionDidReceiveResponse(*this, *event.response);
        if (state_ != State::Running) return;
    }
    if (event.parsedBody) {
        if (auto delegate = delegate_) delegate->connectionDidParseBody(*this, std::move(*event.parsedBody));
        if (state_ != State::Running) return;
    } else if (!event.data.empty()) {
        if (auto delegate = delegate_) delegate->connectionDidReceiveData(*this, std::move(event.data));
        if (state_ != State::Running) return;
    }
    end();
    auto delegate = std::move(delegate_);
    if (!delegate) return;
    if (event.kind == Event::Kind::Finished) {
        delegate->connectionDidFinishLoading(*this);
    } else {
        delegate->connectionDidFailWithError(*this, event.error);
    }
}

// The time-out counts on the main loop's clock from the last sign of life (see timeoutInterval), so a
// stalled exchange fails while a slow but moving one goes on.
void URLConnection::scheduleIdleCheck(base::TimeInterval delay) {
    idleCheck_ = base::RunLoop::main().postAfter(delay, [weak = weak_from_this()] {
        if (auto connection = weak.lock()) connection->checkIdle();
    });
}

void URLConnection::checkIdle() {
    if (state_ != State::Running) return;
    const base::TimeInterval idle = base::uptime() - transfer_->lastActivity.load();
    if (idle < request_.timeoutInterval) {
        scheduleIdleCheck(request_.timeoutInterval - idle);
        return;
    }
    handle(Event{Event::Kind::Failed,
                 std::nullopt,
                 {},
                 makeURLError(kURLErrorTimedOut, request_.url, "The request timed out."),
                 std::nullopt});
}

}  // namespace net
