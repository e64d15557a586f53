#include "accounts/IdCardPhotoStore.h"

#include <atomic>
#include <memory>

#include "core/store/StoreWriteQueue.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Paths.h"
#include "platform/base/PendingWrites.h"
#include "platform/gfx/ImageCache.h"

namespace tvk {
namespace {

// Photos handed to the write queue and not written yet, by address; and how many removals of every photo
// still wait, during which the files on disk no longer count.
struct PendingPhotos {
    base::PendingWrites<std::string, base::Bytes> photos;
    std::atomic<int> removals = 0;
};

PendingPhotos& pendingPhotos() {
    static auto* pending = new PendingPhotos();  // never destroyed, like the queue that uses it
    return *pending;
}

}  // namespace

std::filesystem::path IdCardPhotoStore::folder() { return base::libraryDirectory() / "IdCardPhotos"; }

std::filesystem::path IdCardPhotoStore::pathForURL(const std::string& url) {
    return folder() / gfx::ImageCache::fileNameForKey(url);
}

bool IdCardPhotoStore::storePhoto(const std::string& url, const base::Bytes& data) {
    if (url.empty()) return false;
    auto bytes = std::make_shared<const base::Bytes>(data);
    pendingPhotos().photos.write(storeWriteQueue(), url, bytes,
                                 [path = pathForURL(url), folder = folder(), bytes] {
                                     // The atomic write creates its file for the owner only, and the rename
                                     // keeps that.
                                     if (base::makePrivateFolder(folder))
                                         base::writeFileAtomically(path, *bytes);
                                 });
    return true;
}

std::optional<base::Bytes> IdCardPhotoStore::photoData(const std::string& url) {
    if (url.empty()) return std::nullopt;
    auto& pending = pendingPhotos();
    if (auto waiting = pending.photos.find(url)) return *waiting;
    if (pending.removals > 0) return std::nullopt;
    return base::readWholeFile(pathForURL(url));
}

void IdCardPhotoStore::removeAllPhotos() {
    auto& pending = pendingPhotos();
    pending.photos.clear();
    ++pending.removals;
    storeWriteQueue().async([folder = folder()] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        --pendingPhotos().removals;
    });
}

}  // namespace tvk
