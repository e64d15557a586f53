#include "accounts/IdCardPhotoStore.h"

#include <sys/stat.h>

#include <cerrno>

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

}  // namespace

std::filesystem::path IdCardPhotoStore::folder() { return base::libraryDirectory() / "IdCardPhotos"; }

std::filesystem::path IdCardPhotoStore::pathForURL(const std::string& url) {
    return folder() / gfx::ImageCache::fileNameForKey(url);
}

bool IdCardPhotoStore::storePhoto(const std::string& url, const base::Bytes& data) {
    if (url.empty() || !ensureFolder(folder())) return false;
    // The atomic write creates its file for the owner only, and the rename keeps that.
    return base::writeFileAtomically(pathForURL(url), data);
}

std::optional<base::Bytes> IdCardPhotoStore::photoData(const std::string& url) {
    if (url.empty()) return std::nullopt;
    return base::readWholeFile(pathForURL(url));
}

void IdCardPhotoStore::removeAllPhotos() {
    std::error_code ec;
    std::filesystem::remove_all(folder(), ec);
}

}  // namespace tvk
