#include "platform/base/Paths.h"

#include <cstdlib>
#include <mutex>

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

std::filesystem::path ensure(std::filesystem::path p) {
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
    return p;
}

}  // namespace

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
        if (const char* home = std::getenv(l.environmentVariable.c_str()); home && *home) return ensure(home);
    }
    const std::string folder = l.folderName.empty() ? programName() : l.folderName;
    const char* user = std::getenv("HOME");
    return ensure(std::filesystem::path(user && *user ? user : "/tmp") / ".local/share" / folder);
}

std::filesystem::path documentsDirectory() { return ensure(homeDirectory() / "Documents"); }
std::filesystem::path libraryDirectory() { return ensure(homeDirectory() / "Library"); }
std::filesystem::path cachesDirectory() { return ensure(libraryDirectory() / "Caches"); }

}  // namespace base
