#include "platform/base/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>

#include "platform/base/AtomicFile.h"
#include "platform/base/Testing.h"

namespace base {
namespace {

std::mutex& mutex() {
    static std::mutex m;
    return m;
}

HomeLocation& location() {
    static HomeLocation l;
    return l;
}

std::string programName() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec || exe.stem().empty() ? std::string("app") : exe.stem().string();
}

// Folders made (or found) in this run: each is looked for on the disk once, not on every call. Tests
// start each case with a home of their own and forget them.
std::set<std::string>& madeFolders() {
    static auto* made = [] {
        auto* folders = new std::set<std::string>();
        testing::registerReset([folders] {
            std::lock_guard lock(mutex());
            folders->clear();
        });
        return folders;
    }();
    return *made;
}

constexpr mode_t kOwnerOnly = 0700;

// The home's own parents (~/.local/share) are the person's shared folders and keep their usual rights.
std::filesystem::path ensure(std::filesystem::path p, bool isHome = false) {
    {
        std::lock_guard lock(mutex());
        if (madeFolders().count(p.native())) return p;
    }
    if (isHome) {
        std::error_code ec;
        std::filesystem::create_directories(p.parent_path(), ec);
    }
    if (makePrivateFolder(p)) {
        std::lock_guard lock(mutex());
        madeFolders().insert(p.native());
    }
    return p;
}

// Written into the home after a complete pass. A change that needs the home narrowed again gives it a
// new version.
constexpr const char* kNarrowedMarker = ".narrowed-to-owner";
constexpr const char* kNarrowedVersion = "1";

// Only folders and files with no other name: a hard link's file also lives outside the home, and a pipe,
// socket or device is no file of the app's. Opened without following a link, and without waiting on a
// pipe; the type is read from the opened file, so nothing put in the entry's place meanwhile is changed.
void narrowToOwner(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    const bool own =
        ::fstat(fd, &info) == 0 && (S_ISDIR(info.st_mode) || (S_ISREG(info.st_mode) && info.st_nlink == 1));
    if (own && (info.st_mode & 077) != 0) ::fchmod(fd, info.st_mode & 07700);
    ::close(fd);
}

// False when the walk stopped before its end.
bool narrowEverythingIn(const std::filesystem::path& home) {
    std::error_code ec;
    const auto options = std::filesystem::directory_options::skip_permission_denied;
    std::filesystem::recursive_directory_iterator it(home, options, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // Devices and pipes are left unopened: opening one may do something of its own.
        std::error_code gone;
        const auto type = it->symlink_status(gone).type();
        if (type == std::filesystem::file_type::regular || type == std::filesystem::file_type::directory)
            narrowToOwner(it->path());
    }
    return !ec;
}

}  // namespace

bool makePrivateFolder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), kOwnerOnly) != 0 && errno == ENOENT && folder.has_relative_path() &&
        folder.parent_path() != folder && makePrivateFolder(folder.parent_path())) {
        ::mkdir(folder.c_str(), kOwnerOnly);
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    return (info.st_mode & 077) == 0 || ::chmod(folder.c_str(), info.st_mode & 07700) == 0;
}

void narrowHomeToOwner() {
    // The home itself is made private as it is found.
    const std::filesystem::path home = homeDirectory();
    const std::filesystem::path marker = home / kNarrowedMarker;
    if (readWholeFile(marker) == Bytes(kNarrowedVersion)) return;
    if (narrowEverythingIn(home)) writeFileAtomically(marker, kNarrowedVersion);
}

void setHomeLocation(HomeLocation l) {
    std::lock_guard lock(mutex());
    location() = std::move(l);
}

std::filesystem::path homeDirectory() {
    HomeLocation l;
    {
        std::lock_guard lock(mutex());
        l = location();
    }
    if (!l.environmentVariable.empty()) {
        if (const char* home = std::getenv(l.environmentVariable.c_str()); home && *home)
            return ensure(home, true);
    }
    const std::string folder = l.folderName.empty() ? programName() : l.folderName;
    const char* user = std::getenv("HOME");
    return ensure(std::filesystem::path(user && *user ? user : "/tmp") / ".local/share" / folder, true);
}

std::filesystem::path documentsDirectory() { return ensure(homeDirectory() / "Documents"); }
std::filesystem::path libraryDirectory() { return ensure(homeDirectory() / "Library"); }
std::filesystem::path cachesDirectory() { return ensure(libraryDirectory() / "Caches"); }

}  // namespace base
