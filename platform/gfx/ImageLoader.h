#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/RunLoop.h"
#include "platform/base/Types.h"
#include "platform/gfx/ByteBudget.h"
#include "platform/gfx/DecoderMemory.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageCache.h"
#include "platform/gfx/ImageCodec.h"

namespace net {
class URLConnection;
}

namespace gfx {

class QueuedDecode;

// Images by address through the shared cache: memory first, then disk, then a download through
// the URL connection (one download per address however many wait for it; at most five redirects
// followed, each to an http or https address; no body beyond kMaxImageBytes, and no more than
// kDownloadBudgetBytes of bodies for all downloads together; none longer than kDownloadDeadline).
// Pictures are decoded on the decoding queue, reduced to what a screen shows, each once DecoderMemory has
// room for it, and none whose requests all went or whose deadline passed; the disk is read on a queue of
// its own. Completions run later on the main thread, never inside the call; a cancelled request never
// completes. Main thread only.
class ImageLoader : public std::enable_shared_from_this<ImageLoader> {
  public:
    using Completion = std::function<void(std::optional<Image>)>;
    using RequestId = uint64_t;
    // The largest body taken for a picture, each redirect's included: no more than a photo file may be.
    static constexpr size_t kMaxImageBytes = kMaxPictureBytes;
    // The bodies all downloads hold at once, from their first byte until they are freed, decoded or not;
    // a body holds what has arrived, not what its host declared, and both its buffers while it grows. A
    // download whose body would take them past it gives back what it holds at once (waiting with part of the
    // budget could hold every download, none able to end) and waits until as many bytes as it held and asked
    // for are free, then starts over.
    static constexpr size_t kDownloadBudgetBytes = 2 * kMaxImageBytes;
    // The most the app's pictures hold at once: their bodies, from the first byte until freed; the
    // coefficients their decoders keep; the decoded pictures memory keeps.
    static constexpr size_t kMostPictureBytes =
        kDownloadBudgetBytes + DecoderMemory::kTotalBytes + ImageCache::kMemoryLimit;
    // From the first request to the decoded picture, waiting for the budget included: twice the idle
    // time-out, so a host that sends a byte now and then is let go; a 12 MB photo at 1 Mbit/s comes
    // within it, a cover of 200 KB at 16 kbit/s. Past it the picture shows nothing.
    static constexpr base::TimeInterval kDownloadDeadline = 120;

    // The shorter side, in pixels, that pictures are decoded to unless a request asks for more: no screen
    // shows a picture's shorter side wider than the window, 375 points at 2 pixels each (covers, avatars
    // and headers are fitted or filled into boxes no wider than it, none taller than wide), but a screen
    // that zooms in asks for what it shows at its largest zoom.
    static constexpr int kShownSide = 750;

    // The bytes and the shorter side, in pixels, to reduce the picture to (the picture's own when smaller).
    using Decoder = std::function<std::optional<Image>(const base::Bytes& data, int side)>;

    static ImageLoader& shared();
    ~ImageLoader();

    // A picture from outside as a screen shows it: reduced while it is read, so that a small file
    // claiming a huge picture costs a few MB, not hundreds.
    static std::optional<Image> decodeToShow(const base::Bytes& data, int side = kShownSide);
    // How the bytes, downloaded or from the disk, become the picture; called on the decoding queue.
    Decoder decoder = [](const base::Bytes& data, int side) { return decodeToShow(data, side); };
    // What the decoder will hold of DecoderMemory for the bytes; called on the decoding queue before it.
    std::function<size_t(const base::Bytes& data)> memoryToDecode = [](const base::Bytes& data) {
        return decoderMemory(data);
    };

    // side: the shorter side the picture is wanted at, in pixels. One in memory that is smaller is
    // decoded again from the disk (a picture smaller than that comes whole).
    RequestId loadImage(const std::string& url, Completion completion, int side = kShownSide);
    // For one owner (a view) at a time: a new request cancels the owner's earlier one, and once the
    // owner has gone its request is cancelled within a second (its download too, when nobody else waits
    // for it), as if cancel() were called.
    RequestId loadImage(std::weak_ptr<const void> owner, const std::string& url, Completion completion,
                        int side = kShownSide);
    void cancel(RequestId id);
    void cancelRequestsOf(const void* owner);

    size_t pendingCount() const { return requests_.size(); }
    size_t waitingForBudgetCount() const;
    const ByteBudget& downloadBudget() const { return *budget_; }

  private:
    struct Request {
        std::string url;
        const void* owner = nullptr;
        std::weak_ptr<const void> ownerAlive;
        Completion completion;
        int side = kShownSide;
    };
    struct Download;
    struct InFlight {
        // Nothing while it waits for the budget, or once its body came.
        std::shared_ptr<net::URLConnection> connection;
        // Its part of the budget: held from the first byte until the picture is decoded and stored.
        std::shared_ptr<ByteBudget::Share> share;
        // The hop it fetches: where a redirect led after this many, and where a start over begins.
        std::string address;
        int redirects = 0;
        base::TimeInterval deadline = 0;
        // While it waits for the budget: the bytes to be free before it starts over.
        size_t waitingFor = 0;
        // Once its body came: the body's decode, which holds the body and its share until it is freed.
        std::shared_ptr<QueuedDecode> decode;
    };
    // A picture's bytes while they wait to be decoded, and their part of the budget, given back once
    // the bytes are freed.
    struct Body {
        std::shared_ptr<ByteBudget::Share> share;
        base::Bytes data;
    };

    void lookUpDisk(RequestId id, const std::string& url, int side);
    // Decodes the body of url's download, or the file found for a request, once there is room for it.
    void decodeBody(const std::string& url, base::Bytes data);
    void decodeFile(RequestId id, const std::string& url, int side, base::Bytes data);
    std::shared_ptr<QueuedDecode> queueDecode(
        std::shared_ptr<Body> body, int side, base::TimeInterval deadline,
        std::function<void(std::shared_ptr<Body>, std::optional<Image>)> done);
    // The largest side the requests for url want.
    int sideFor(const std::string& url) const;
    void download(const std::string& url);
    // Follows a redirect of the download of url to where it leads, or ends the download.
    void redirect(const std::string& url, const std::optional<std::string>& location);
    // The download of url, from the hop its entry holds.
    void fetch(const std::string& url);
    // A download refused by the budget gives its bytes back and waits for this many to be free.
    void waitForBudget(const std::string& url, size_t bytes);
    void startWaitingDownloads();
    // Every second while downloads or decodes of files run: requests whose owner went, and downloads past
    // their deadline.
    void watch();
    void scheduleWatch();
    void finish(RequestId id, std::optional<Image> image);
    void finishDownload(const std::string& url, std::optional<Image> image);
    // Stops what a download still does: its exchange, or its decode.
    static void stop(InFlight& download);

    RequestId nextId_ = 1;
    std::map<RequestId, Request> requests_;
    std::map<const void*, RequestId> owners_;
    std::map<std::string, InFlight> downloads_;
    // Files found on the disk for a request, waiting to be decoded or decoding.
    std::map<RequestId, std::shared_ptr<QueuedDecode>> fileDecodes_;
    std::shared_ptr<ByteBudget> budget_ = std::make_shared<ByteBudget>(kDownloadBudgetBytes);
    bool hearsBudget_ = false;
    base::RunLoop::TaskId watch_ = 0;
};

}  // namespace gfx
