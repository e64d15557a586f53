#include "platform/web/FolderSweep.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace web {
namespace {

// The mount an open file was reached through: from statx, or on a kernel without its mount ID
// (before 5.8) from the file's fdinfo.
std::optional<uint64_t> mountIdOf(int fd) {
    struct statx status {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &status) == 0 &&
        (status.stx_mask & STATX_MNT_ID))
        return status.stx_mnt_id;
    std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
    for (std::string key; info >> key;) {
        uint64_t value = 0;
        if (key == "mnt_id:" && info >> value) return value;
        info.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return std::nullopt;
}

MountPlace placeOf(int fd, const struct stat& status) { return {status.st_dev, mountIdOf(fd)}; }

std::vector<std::string> entryNames(int directoryFd) {
    std::vector<std::string> names;
    const int listFd = ::dup(directoryFd);
    if (listFd < 0) return names;
    DIR* directory = ::fdopendir(listFd);
    if (!directory) {
        ::close(listFd);
        return names;
    }
    // Listed whole before anything goes: a listing read while it changes may skip entries.
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(directory);
    return names;
}

// Removes what the open directory holds on the folder's mount; true when it is empty.
bool sweepEntries(int directoryFd, const std::filesystem::path& path, const MountPlace& folder,
                  const SameMount& sameMount) {
    bool emptied = true;
    for (const std::string& name : entryNames(directoryFd)) {
        struct stat entry {};
        if (::fstatat(directoryFd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) emptied = false;
            continue;
        }
        if (!S_ISDIR(entry.st_mode)) {
            // A link goes itself, never what it points to.
            if (::unlinkat(directoryFd, name.c_str(), 0) != 0 && errno != ENOENT) emptied = false;
            continue;
        }
        // Another device is another mount: not even opened.
        if (entry.st_dev != folder.device) {
            emptied = false;
            continue;
        }
        const std::filesystem::path child = path / name;
        const int childFd =
            ::openat(directoryFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (childFd < 0) {
            emptied = false;
            continue;
        }
        // Opened as it was looked at, not something put in its place since.
        struct stat opened {};
        const bool same =
            ::fstat(childFd, &opened) == 0 && opened.st_dev == entry.st_dev && opened.st_ino == entry.st_ino;
        // A directory of another mount keeps all it holds, whether or not it is of another device.
        const bool childEmptied = same && sameMount(child, placeOf(childFd, opened), folder) &&
                                  sweepEntries(childFd, child, folder, sameMount);
        ::close(childFd);
        if (!childEmptied || ::unlinkat(directoryFd, name.c_str(), AT_REMOVEDIR) != 0) emptied = false;
    }
    return emptied;
}

}  // namespace

bool sameMount(const std::filesystem::path&, const MountPlace& place, const MountPlace& folder) {
    if (place.device != folder.device) return false;
    return !place.mountId || !folder.mountId || *place.mountId == *folder.mountId;
}

bool sweepFolder(const std::filesystem::path& folder, const SameMount& sameMount) {
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0) return errno == ENOENT;
    // Anything but a directory in its place (a link too) goes itself.
    if (!S_ISDIR(status.st_mode)) return ::unlink(folder.c_str()) == 0;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat opened {};
    const bool same =
        ::fstat(fd, &opened) == 0 && opened.st_dev == status.st_dev && opened.st_ino == status.st_ino;
    const bool emptied = same && sweepEntries(fd, folder, placeOf(fd, opened), sameMount);
    ::close(fd);
    return emptied && ::rmdir(folder.c_str()) == 0;
}

}  // namespace web
