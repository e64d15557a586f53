#include "platform/base/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>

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
    auto narrow = [](const std::filesystem::path& path) {
        // Opened without following a link, so a link put in a file's place narrows nothing elsewhere.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && (info.st_mode & 077) != 0) ::fchmod(fd, info.st_mode & 07700);
        ::close(fd);
    };
    // The home itself is made private as it is found.
    const std::filesystem::path home = homeDirectory();
    std::error_code ec;
    const auto options = std::filesystem::directory_options::skip_permission_denied;
    for (std::filesystem::recursive_directory_iterator it(home, options, ec), end; !ec && it != end;
         it.increment(ec)) {
        // Only files and folders: opening a device or a pipe may do something of its own.
        std::error_code gone;
        const auto type = it->symlink_status(gone).type();
        if (type == std::filesystem::file_type::regular || type == std::filesystem::file_type::directory)
            narrow(it->path());
    }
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
