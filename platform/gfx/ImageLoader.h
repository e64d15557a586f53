#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Types.h"
#include "platform/gfx/ByteBudget.h"
#include "platform/gfx/Image.h"

namespace net {
class URLConnection;
}

namespace gfx {

// Images by address through the shared cache: memory first, then disk, then a download through
// the URL connection (one download per address however many wait for it; at most five redirects
// followed, each to an http or https address; no body beyond kMaxImageBytes, and no more than
// kDownloadBudgetBytes of bodies for all downloads together). Pictures are decoded on the decoding
// queue, reduced to what a screen shows. Completions run later on the main thread, never inside the
// call; a cancelled request never completes. Main thread only.
class ImageLoader : public std::enable_shared_from_this<ImageLoader> {
  public:
    using Completion = std::function<void(std::optional<Image>)>;
    using RequestId = uint64_t;
    // The largest body taken for a picture, each redirect's included: no more than a photo file may be.
    static constexpr size_t kMaxImageBytes = kMaxPictureBytes;
    // The bodies all downloads hold at once, from their first byte until decoded. A download whose body
    // would take them past it fails there, as one past kMaxImageBytes does, rather than wait for room:
    // waiting halfway could hold every download at once, each with part of the budget and none able to
    // end. Its pictures show nothing; a later request downloads again.
    static constexpr size_t kDownloadBudgetBytes = 2 * kMaxImageBytes;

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

    // side: the shorter side the picture is wanted at, in pixels. One in memory that is smaller is
    // decoded again from the disk (a picture smaller than that comes whole).
    RequestId loadImage(const std::string& url, Completion completion, int side = kShownSide);
    // For one owner (a view) at a time: a new request cancels the owner's earlier one.
    RequestId loadImage(const void* owner, const std::string& url, Completion completion,
                        int side = kShownSide);
    void cancel(RequestId id);
    void cancelRequestsOf(const void* owner);

    size_t pendingCount() const { return requests_.size(); }
    const ByteBudget& downloadBudget() const { return *budget_; }

  private:
    struct Request {
        std::string url;
        const void* owner = nullptr;
        Completion completion;
        int side = kShownSide;
    };
    struct Download;
    struct InFlight {
        std::shared_ptr<net::URLConnection> connection;
        // Its part of the budget: held from the first byte until the picture is decoded and stored.
        std::shared_ptr<ByteBudget::Share> share;
    };

    void lookUpDisk(RequestId id, const std::string& url, int side);
    // The largest side the requests for url want.
    int sideFor(const std::string& url) const;
    void download(const std::string& url);
    // One hop of the download of url: from the address, after this many redirects.
    void fetch(const std::string& url, const std::string& address, int redirects);
    void finish(RequestId id, std::optional<Image> image);
    void finishDownload(const std::string& url, std::optional<Image> image);

    RequestId nextId_ = 1;
    std::map<RequestId, Request> requests_;
    std::map<const void*, RequestId> owners_;
    std::map<std::string, InFlight> downloads_;
    std::shared_ptr<ByteBudget> budget_ = std::make_shared<ByteBudget>(kDownloadBudgetBytes);
};

}  // namespace gfx
