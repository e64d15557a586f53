#include "platform/base/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace base {
namespace {

// Makes the rename itself survive a power cut.
void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool writeAll(int fd, const Bytes& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

namespace {

bool sameFile(const std::string& path, int fd) {
    struct stat byName {
    }, byDescriptor{};
    return ::stat(path.c_str(), &byName) == 0 && ::fstat(fd, &byDescriptor) == 0 &&
           byName.st_dev == byDescriptor.st_dev && byName.st_ino == byDescriptor.st_ino;
}

// A new temporary file beside path, locked for as long as its descriptor is open, so that a cleaner
// can tell a live writer's file from one whose writer died.
int createLockedTemporary(const std::filesystem::path& path, std::string& temp) {
    const std::string pattern = (path.parent_path() / (kTemporaryFilePrefix + path.filename().string() +
                                                       kTemporaryFileMarker + "XXXXXX"))
                                    .string();
    for (int attempt = 0; attempt < 3; ++attempt) {
        temp = pattern;
        // mkstemp creates the file with mode 0600.
        const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        // A cleaner may have taken the file for a dead writer's before it was locked: start again.
        if (::flock(fd, LOCK_EX) == 0 && sameFile(temp, fd)) return fd;
        ::close(fd);
    }
    return -1;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& path, const Bytes& data) {
    std::string temp;
    const int fd = createLockedTemporary(path, temp);
    if (fd < 0) return false;
    // The lock is held until the rename is done.
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0 && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    ok = ::close(fd) == 0 && ok;
    if (ok) syncFolder(path.parent_path());
    return ok;
}

void removeStaleTemporaries(const std::filesystem::path& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] != kTemporaryFilePrefix ||
            name.find(kTemporaryFileMarker) == std::string::npos)
            continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        // Locked means a writer is still at work; a file renamed meanwhile is no temporary any more.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && sameFile(entry.path().string(), fd))
            ::unlink(entry.path().c_str());
        ::close(fd);
    }
}

std::optional<Bytes> readWholeFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info;
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // Sized once from the file; a file that grows meanwhile is read on to its end.
    Bytes data(static_cast<size_t>(std::max<off_t>(info.st_size, 0)), '\0');
    size_t filled = 0;
    for (;;) {
        if (filled == data.size()) data.resize(data.size() + 4096);
        const ssize_t n = ::read(fd, data.data() + filled, data.size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        filled += static_cast<size_t>(n);
    }
    ::close(fd);
    data.resize(filled);
    return data;
}

}  // namespace base
