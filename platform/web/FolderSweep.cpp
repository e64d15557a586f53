#include "platform/web/FolderSweep.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace web {
namespace {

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

// Removes what the open directory holds on the folder's device; true when it is empty.
bool sweepEntries(int directoryFd, const std::filesystem::path& path, dev_t folderDevice,
                  const SameFileSystem& sameFileSystem) {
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
        const std::filesystem::path child = path / name;
        if (!sameFileSystem(child, entry.st_dev, folderDevice)) {
            emptied = false;
            continue;
        }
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
        const bool childEmptied = same && sweepEntries(childFd, child, folderDevice, sameFileSystem);
        ::close(childFd);
        if (!childEmptied || ::unlinkat(directoryFd, name.c_str(), AT_REMOVEDIR) != 0) emptied = false;
    }
    return emptied;
}

}  // namespace

bool sweepFolder(const std::filesystem::path& folder, const SameFileSystem& sameFileSystem) {
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0) return errno == ENOENT;
    // Anything but a directory in its place (a link too) goes itself.
    if (!S_ISDIR(status.st_mode)) return ::unlink(folder.c_str()) == 0;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat opened {};
    const bool same =
        ::fstat(fd, &opened) == 0 && opened.st_dev == status.st_dev && opened.st_ino == status.st_ino;
    const bool emptied = same && sweepEntries(fd, folder, opened.st_dev, sameFileSystem);
    ::close(fd);
    return emptied && ::rmdir(folder.c_str()) == 0;
}

}  // namespace web
