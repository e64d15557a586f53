#include "accounts/IdCardPhotoStore.h"

#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>

#include "core/store/StoreWriteQueue.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Paths.h"
#include "platform/gfx/ImageCache.h"

namespace tvk {
namespace {

constexpr mode_t kFolderMode = 0700;

// Made owner-only; a folder left by an earlier run with wider rights is narrowed again.
bool ensureFolder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
    return ::chmod(folder.c_str(), kFolderMode) == 0;
}

// Photos handed to the write queue and not written yet, by address.
class PendingPhotos {
  public:
    uint64_t put(const std::string& url, std::shared_ptr<const base::Bytes> bytes) {
        std::lock_guard lock(mutex_);
        photos_[url] = {++lastTicket_, std::move(bytes)};
        return lastTicket_;
    }
    // The photo waiting to be written (nullptr when none waits); gone while a removal of every photo
    // still waits, so the files on disk no longer count.
    std::shared_ptr<const base::Bytes> find(const std::string& url, bool& gone) {
        std::lock_guard lock(mutex_);
        gone = removals_ > 0;
        auto found = photos_.find(url);
        return found == photos_.end() ? nullptr : found->second.second;
    }
    // The write of that ticket has run; a later one of the same address still waits.
    void done(const std::string& url, uint64_t ticket) {
        std::lock_guard lock(mutex_);
        auto found = photos_.find(url);
        if (found != photos_.end() && found->second.first == ticket) photos_.erase(found);
    }
    void removeAll() {
        std::lock_guard lock(mutex_);
        photos_.clear();
        ++removals_;
    }
    void removed() {
        std::lock_guard lock(mutex_);
        --removals_;
    }

  private:
    std::mutex mutex_;
    uint64_t lastTicket_ = 0;
    int removals_ = 0;
    std::map<std::string, std::pair<uint64_t, std::shared_ptr<const base::Bytes>>> photos_;
};

PendingPhotos& pendingPhotos() {
    static auto* photos = new PendingPhotos();  // never destroyed, like the queue that uses it
    return *photos;
}

}  // namespace

std::filesystem::path IdCardPhotoStore::folder() { return base::libraryDirectory() / "IdCardPhotos"; }

std::filesystem::path IdCardPhotoStore::pathForURL(const std::string& url) {
    return folder() / gfx::ImageCache::fileNameForKey(url);
}

bool IdCardPhotoStore::storePhoto(const std::string& url, const base::Bytes& data) {
    if (url.empty()) return false;
    auto bytes = std::make_shared<const base::Bytes>(data);
    const uint64_t ticket = pendingPhotos().put(url, bytes);
    storeWriteQueue().async([url, path = pathForURL(url), folder = folder(), bytes, ticket] {
        // The atomic write creates its file for the owner only, and the rename keeps that.
        if (ensureFolder(folder)) base::writeFileAtomically(path, *bytes);
        pendingPhotos().done(url, ticket);
    });
    return true;
}

std::optional<base::Bytes> IdCardPhotoStore::photoData(const std::string& url) {
    if (url.empty()) return std::nullopt;
    bool gone = false;
    if (auto waiting = pendingPhotos().find(url, gone)) return *waiting;
    if (gone) return std::nullopt;
    return base::readWholeFile(pathForURL(url));
}

void IdCardPhotoStore::removeAllPhotos() {
    pendingPhotos().removeAll();
    storeWriteQueue().async([folder = folder()] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        pendingPhotos().removed();
    });
}

}  // namespace tvk
