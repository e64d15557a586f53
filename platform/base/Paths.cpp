#include "platform/base/Paths.h"

#include <cstdlib>

namespace base {
namespace {

std::filesystem::path ensure(std::filesystem::path p) {
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
    return p;
}

}  // namespace

std::filesystem::path homeDirectory() {
    if (const char* home = std::getenv("TOVIKA_HOME"); home && *home) return ensure(home);
    const char* user = std::getenv("HOME");
    return ensure(std::filesystem::path(user && *user ? user : "/tmp") / ".local/share/tovika");
}

std::filesystem::path documentsDirectory() { return ensure(homeDirectory() / "Documents"); }
std::filesystem::path libraryDirectory() { return ensure(homeDirectory() / "Library"); }
std::filesystem::path cachesDirectory() { return ensure(libraryDirectory() / "Caches"); }

}  // namespace base
