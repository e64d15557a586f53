#include "platform/gfx/ImageLoader.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <utility>

#include "platform/base/AtomicFile.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Testing.h"
#include "platform/gfx/DecodingQueue.h"
#include "platform/gfx/ImageCache.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/net/Curl.h"
#include "platform/net/URLConnection.h"

namespace gfx {
namespace {

// Enough for a shortener in front of a picture host; a loop ends here too.
constexpr int kMaxRedirects = 5;

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Where a redirect leads, resolved against the address it came from; nothing unless that is http(s).
std::optional<std::string> redirectTarget(const std::string& from, const std::string& location) {
    const net::Curl& curl = net::curl();
    CURLU* handle = curl.url();
    if (!handle) return std::nullopt;
    std::optional<std::string> target;
    char* scheme = nullptr;
    char* resolved = nullptr;
    if (curl.url_set(handle, CURLUPART_URL, from.c_str(), 0) == CURLUE_OK &&
        curl.url_set(handle, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK &&
        curl.url_get(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        (std::string(scheme) == "http" || std::string(scheme) == "https") &&
        curl.url_get(handle, CURLUPART_URL, &resolved, 0) == CURLUE_OK)
        target = resolved;
    curl.free(scheme);
    curl.free(resolved);
    curl.url_cleanup(handle);
    return target;
}

}  // namespace

// Collects one download's bytes and hands the decoded picture back to the loader.
struct ImageLoader::Download : net::URLConnectionDelegate {
    std::weak_ptr<ImageLoader> loader;
    std::string url;  // the address asked for, the picture's key
    int status = 0;
    std::optional<std::string> location;
    base::Bytes data;
    // Set on the network thread when the budget refused the body: the bytes to wait for.
    std::shared_ptr<std::atomic<size_t>> refused = std::make_shared<std::atomic<size_t>>(0);

    void connectionDidReceiveResponse(net::URLConnection&, const net::URLResponse& response) override {
        status = response.statusCode;
        if (auto it = response.headers.find("location"); it != response.headers.end()) location = it->second;
    }
    void connectionDidReceiveData(net::URLConnection&, base::Bytes bytes) override {
        data = std::move(bytes);
    }
    void connectionDidFinishLoading(net::URLConnection&) override {
        auto owner = loader.lock();
        if (!owner) return;
        if (isRedirect(status)) return owner->redirect(url, location);
        if (status < 200 || status >= 300) return owner->finishDownload(url, std::nullopt);
        owner->decodeBody(url, std::move(data));
    }
    void connectionDidFailWithError(net::URLConnection&, const base::Error&) override {
        auto owner = loader.lock();
        if (!owner) return;
        if (const size_t bytes = refused->load()) return owner->waitForBudget(url, bytes);
        owner->finishDownload(url, std::nullopt);
    }
};

ImageLoader& ImageLoader::shared() { return *base::sharedInstance<ImageLoader>(); }

std::optional<Image> ImageLoader::decodeToShow(const base::Bytes& data, int side) {
    return decodeImageThumbnail(data, side);
}

ImageLoader::~ImageLoader() {
    for (auto& [url, download] : downloads_) stop(download);
    for (auto& [id, decode] : fileDecodes_) decode->cancel();
    base::RunLoop::main().cancel(watch_);
}

void ImageLoader::stop(InFlight& download) {
    if (download.connection) download.connection->cancel();
    if (download.decode) download.decode->cancel();
}

ImageLoader::RequestId ImageLoader::loadImage(const std::string& url, Completion completion, int side) {
    return loadImage(std::weak_ptr<const void>(), url, std::move(completion), side);
}

ImageLoader::RequestId ImageLoader::loadImage(std::weak_ptr<const void> ownerAlive, const std::string& url,
                                              Completion completion, int side) {
    const void* owner = ownerAlive.lock().get();
    if (owner) cancelRequestsOf(owner);
    const RequestId id = nextId_++;
    requests_[id] = {url, owner, std::move(ownerAlive), std::move(completion), side};
    if (owner) owners_[owner] = id;

    std::weak_ptr<ImageLoader> weak = weak_from_this();
    auto image = ImageCache::shared()->imageFromMemory(url);
    // Every picture decoded here has at least the usual side, or is whole.
    if (image && side > kShownSide && std::min(image->pixelWidth(), image->pixelHeight()) < side)
        image.reset();
    if (image) {
        base::dispatchMain([weak, id, image] {
            if (auto self = weak.lock()) self->finish(id, image);
        });
    } else {
        lookUpDisk(id, url, side);
    }
    return id;
}

namespace {

// Reads of the disk cache, which never wait behind decodes: a picture found there is read at once, however
// many are being decoded.
base::SerialQueue& diskQueue() {
    // Never destroyed, as the decoding queue.
    static auto* queue = new base::SerialQueue("image-disk");
    return *queue;
}

}  // namespace

void ImageLoader::lookUpDisk(RequestId id, const std::string& url, int side) {
    std::weak_ptr<ImageLoader> weak = weak_from_this();
    diskQueue().async([weak, id, url, side, path = ImageCache::shared()->pathForKey(url)] {
        auto data = base::readWholeFile(path);
        base::dispatchMain([weak, id, url, side, data = std::move(data)]() mutable {
            auto self = weak.lock();
            if (!self || !self->requests_.count(id)) return;
            if (data) return self->decodeFile(id, url, side, std::move(*data));
            self->download(url);
        });
    });
}

void ImageLoader::decodeFile(RequestId id, const std::string& url, int side, base::Bytes data) {
    auto body = std::make_shared<Body>(Body{nullptr, std::move(data)});
    fileDecodes_[id] = queueDecode(std::move(body), side, std::numeric_limits<base::TimeInterval>::infinity(),
                                   [weak = weak_from_this(), id, url](auto, std::optional<Image> image) {
                                       auto self = weak.lock();
                                       if (!self || !self->fileDecodes_.erase(id)) return;
                                       if (!image) return self->download(url);
                                       ImageCache::shared()->storeInMemory(*image, url);
                                       self->finish(id, image);
                                   });
    // Its request is let go once its owner has gone, as a download's.
    scheduleWatch();
}

void ImageLoader::decodeBody(const std::string& url, base::Bytes data) {
    auto found = downloads_.find(url);
    if (found == downloads_.end()) return;
    InFlight& d = found->second;
    // The body's part of the budget goes with its bytes, to be given back when they are freed.
    auto body = std::make_shared<Body>(Body{std::move(d.share), std::move(data)});
    d.decode =
        queueDecode(std::move(body), sideFor(url), d.deadline,
                    [weak = weak_from_this(), url](std::shared_ptr<Body> body, std::optional<Image> image) {
                        auto self = weak.lock();
                        if (!self) return;
                        // The cache keeps the bytes it was handed, not copied.
                        if (image) ImageCache::shared()->storeImage(*image, url, std::move(body->data));
                        self->finishDownload(url, image);
                    });
}

std::shared_ptr<QueuedDecode> ImageLoader::queueDecode(
    std::shared_ptr<Body> body, int side, base::TimeInterval deadline,
    std::function<void(std::shared_ptr<Body>, std::optional<Image>)> done) {
    // Bytes may take long to decode: never on the main thread.
    return QueuedDecode::start([body, memory = memoryToDecode] { return memory(body->data); },
                               [body, side, decode = decoder, done = std::move(done)] {
                                   std::optional<Image> image = decode(body->data, side);
                                   base::dispatchMain([body, image, done] { done(body, image); });
                               },
                               deadline);
}

void ImageLoader::download(const std::string& url) {
    if (downloads_.count(url)) return;
    if (!std::exchange(hearsBudget_, true)) {
        // Bytes come back on whatever thread lets them go: waiting downloads are looked at on this one.
        budget_->setReturnHandler([weak = weak_from_this()] {
            base::dispatchMain([weak] {
                if (auto self = weak.lock()) self->startWaitingDownloads();
            });
        });
    }
    InFlight& d = downloads_[url];
    d.address = url;
    d.deadline = base::uptime() + kDownloadDeadline;
    fetch(url);
    scheduleWatch();
}

void ImageLoader::redirect(const std::string& url, const std::optional<std::string>& location) {
    auto found = downloads_.find(url);
    if (found == downloads_.end()) return;
    InFlight& d = found->second;
    std::optional<std::string> next;
    if (location && d.redirects < kMaxRedirects) next = redirectTarget(d.address, *location);
    if (!next) return finishDownload(url, std::nullopt);
    d.address = std::move(*next);
    ++d.redirects;
    fetch(url);
}

void ImageLoader::fetch(const std::string& url) {
    auto found = downloads_.find(url);
    if (found == downloads_.end()) return;
    InFlight& d = found->second;
    // A redirect comes from the earlier hop's own event: let that connection go once it has returned.
    if (d.connection) base::dispatchMain([connection = std::move(d.connection)] {});
    d.waitingFor = 0;
    auto delegate = std::make_shared<Download>();
    delegate->loader = weak_from_this();
    delegate->url = url;
    d.share = budget_->share();
    net::URLRequest request;
    request.url = d.address;
    request.maxBodyBytes = kMaxImageBytes;
    // A refused body is let go at once: what it held goes back with it, for the other downloads.
    request.holdBodyBytes = [share = d.share, refused = delegate->refused](size_t bytes) {
        if (share->hold(bytes)) return true;
        refused->store(bytes);
        share->giveBack();
        return false;
    };
    d.connection = net::URLConnection::start(std::move(request), delegate);
}

void ImageLoader::waitForBudget(const std::string& url, size_t bytes) {
    auto d = downloads_.find(url);
    if (d == downloads_.end()) return;
    // Called from the connection's own event: let it go once that has returned.
    base::dispatchMain([connection = std::move(d->second.connection)] {});
    d->second.share.reset();
    d->second.waitingFor = bytes;
    startWaitingDownloads();
}

void ImageLoader::startWaitingDownloads() {
    size_t room = budget_->available();
    std::vector<std::string> starting;
    for (const auto& [url, d] : downloads_) {
        if (d.waitingFor == 0 || d.waitingFor > room) continue;
        room -= d.waitingFor;
        starting.push_back(url);
    }
    for (const auto& url : starting) fetch(url);
}

size_t ImageLoader::waitingForBudgetCount() const {
    return size_t(std::count_if(downloads_.begin(), downloads_.end(),
                                [](const auto& entry) { return entry.second.waitingFor > 0; }));
}

void ImageLoader::watch() {
    watch_ = 0;
    std::vector<RequestId> abandoned;
    for (const auto& [id, request] : requests_) {
        if (request.owner && request.ownerAlive.expired()) abandoned.push_back(id);
    }
    for (RequestId id : abandoned) cancel(id);
    std::vector<std::string> late;
    for (const auto& [url, d] : downloads_) {
        if (base::uptime() >= d.deadline) late.push_back(url);
    }
    for (const auto& url : late) finishDownload(url, std::nullopt);
    scheduleWatch();
}

void ImageLoader::scheduleWatch() {
    if (watch_ || (downloads_.empty() && fileDecodes_.empty())) return;
    watch_ = base::RunLoop::main().postAfter(1, [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->watch();
    });
}

int ImageLoader::sideFor(const std::string& url) const {
    int side = kShownSide;
    for (const auto& [id, request] : requests_) {
        if (request.url == url) side = std::max(side, request.side);
    }
    return side;
}

void ImageLoader::finish(RequestId id, std::optional<Image> image) {
    auto it = requests_.find(id);
    if (it == requests_.end()) return;
    Request request = std::move(it->second);
    requests_.erase(it);
    if (request.owner) owners_.erase(request.owner);
    if (request.completion) request.completion(std::move(image));
}

void ImageLoader::finishDownload(const std::string& url, std::optional<Image> image) {
    // Called from the connection's own event (or at the deadline, while it runs): let it go once that
    // has returned.
    if (auto d = downloads_.find(url); d != downloads_.end()) {
        stop(d->second);
        if (auto& connection = d->second.connection)
            base::dispatchMain([connection = std::move(connection)] {});
        downloads_.erase(d);
    }
    std::vector<RequestId> waiting;
    for (const auto& [id, request] : requests_) {
        if (request.url == url) waiting.push_back(id);
    }
    for (RequestId id : waiting) finish(id, image);
}

void ImageLoader::cancel(RequestId id) {
    auto it = requests_.find(id);
    if (it == requests_.end()) return;
    const std::string url = it->second.url;
    if (it->second.owner) owners_.erase(it->second.owner);
    requests_.erase(it);
    if (auto file = fileDecodes_.find(id); file != fileDecodes_.end()) {
        file->second->cancel();
        fileDecodes_.erase(file);
    }
    // The last one waiting for a download takes it down with it.
    for (const auto& [other, request] : requests_) {
        if (request.url == url) return;
    }
    if (auto d = downloads_.find(url); d != downloads_.end()) {
        stop(d->second);
        downloads_.erase(d);
    }
}

void ImageLoader::cancelRequestsOf(const void* owner) {
    if (auto it = owners_.find(owner); it != owners_.end()) cancel(it->second);
}

}  // namespace gfx
