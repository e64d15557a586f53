#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Types.h"
#include "platform/gfx/Image.h"

namespace net {
class URLConnection;
}

namespace gfx {

// Images by address through the shared cache: memory first, then disk, then a download through
// the URL connection (one download per address however many wait for it; at most five redirects
// followed, each to an http or https address; no body beyond kMaxImageBytes). Pictures are decoded on
// the decoding queue, reduced to what a screen shows. Completions run later on the main thread, never
// inside the call; a cancelled request never completes. Main thread only.
class ImageLoader : public std::enable_shared_from_this<ImageLoader> {
  public:
    using Completion = std::function<void(std::optional<Image>)>;
    using RequestId = uint64_t;
    // The largest body taken for a picture, each redirect's included: no more than a photo file may be.
    static constexpr size_t kMaxImageBytes = kMaxPictureBytes;

    using Decoder = std::function<std::optional<Image>(const base::Bytes& data)>;

    static ImageLoader& shared();
    ~ImageLoader();

    // A picture from outside as a screen shows it: reduced while it is read, so that a small file
    // claiming a huge picture costs a few MB, not hundreds.
    static std::optional<Image> decodeToShow(const base::Bytes& data);
    // How the bytes, downloaded or from the disk, become the picture; called on the decoding queue.
    Decoder decoder = decodeToShow;

    RequestId loadImage(const std::string& url, Completion completion);
    // For one owner (a view) at a time: a new request cancels the owner's earlier one.
    RequestId loadImage(const void* owner, const std::string& url, Completion completion);
    void cancel(RequestId id);
    void cancelRequestsOf(const void* owner);

    size_t pendingCount() const { return requests_.size(); }

  private:
    struct Request {
        std::string url;
        const void* owner = nullptr;
        Completion completion;
    };
    struct Download;

    void lookUpDisk(RequestId id, const std::string& url);
    void download(const std::string& url);
    // One hop of the download of url: from the address, after this many redirects.
    void fetch(const std::string& url, const std::string& address, int redirects);
    void finish(RequestId id, std::optional<Image> image);
    void finishDownload(const std::string& url, std::optional<Image> image);

    RequestId nextId_ = 1;
    std::map<RequestId, Request> requests_;
    std::map<const void*, RequestId> owners_;
    std::map<std::string, std::shared_ptr<net::URLConnection>> downloads_;
};

}  // namespace gfx
