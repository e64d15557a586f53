#include "platform/web/BrowserFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/base/Paths.h"
#include "platform/web/FolderSweep.h"

namespace web {
namespace {

constexpr const char* kLockName = ".lock";

// The lock of the folders' parent, held while a folder is made and locked and while the stale ones
// are looked for: a folder just made, not locked yet, is never taken for a stale one.
constexpr const char* kParentLockName = "web-engine.lock";

int lockFile(const std::filesystem::path& file, int operation, int create = O_CREAT) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | create, 0600);
    if (fd < 0) return -1;
    int rc;
    while ((rc = ::flock(fd, operation)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A browser folder whose lock nobody holds, or without one: its app ended without removing it.
bool isStale(const std::filesystem::path& folder) {
    const int fd = lockFile(folder / kLockName, LOCK_EX | LOCK_NB, 0);
    if (fd < 0) return errno != EWOULDBLOCK;
    ::close(fd);
    return true;
}

void removeStaleFolders(const std::filesystem::path& parent) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path folder = it->path();
        if (!folder.filename().string().starts_with(BrowserFolder::kPrefix)) continue;
        if (!it->is_directory(ec) || it->is_symlink(ec) || !isStale(folder)) continue;
        sweepFolder(folder);
    }
}

}  // namespace

void BrowserFolder::removeUnheld(const std::filesystem::path& parent) {
    std::error_code ec;
    if (!std::filesystem::is_directory(parent, ec)) return;
    const int parentLock = lockFile(parent / kParentLockName, LOCK_EX);
    if (parentLock < 0) return;
    removeStaleFolders(parent);
    ::close(parentLock);
}

std::unique_ptr<BrowserFolder> BrowserFolder::make(const std::filesystem::path& parent) {
    if (!base::makePrivateFolder(parent)) return nullptr;
    const int parentLock = lockFile(parent / kParentLockName, LOCK_EX);
    if (parentLock < 0) return nullptr;
    removeStaleFolders(parent);
    std::string name = (parent / (std::string(kPrefix) + "XXXXXX")).string();
    std::unique_ptr<BrowserFolder> folder;
    if (::mkdtemp(name.data())) {
        const int lock = lockFile(std::filesystem::path(name) / kLockName, LOCK_EX | LOCK_NB);
        if (lock >= 0) {
            folder.reset(new BrowserFolder(name, lock));
        } else {
            sweepFolder(name);
        }
    }
    ::close(parentLock);
    return folder;
}

BrowserFolder::~BrowserFolder() {
    sweepFolder(path_);
    ::close(lockFd_);
}

}  // namespace web
