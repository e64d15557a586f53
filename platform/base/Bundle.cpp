/*
 * Reads the package's Info.plist once into a Value and answers version, identifier, URL scheme and
 * resource path questions from it. The main package is built lazily under one mutex, from the
 * folder mainFolder picks: the environment variable's folder when it is set and not empty, then
 * the named folder, then "resources" beside the running program. setMainLocation swaps the
 * location and drops the built package, so the next main() builds it again from the new place; a
 * testing reset, registered on the first build, drops it as well.
 */
#include "platform/base/Bundle.h"

#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/base/PropertyList.h"
#include "platform/base/Testing.h"

namespace base {
namespace {

// A missing key or a value that is not text gives nothing.
std::optional<std::string> textFor(const Value& info, const char* key) {
    if (const std::string* s = info[key].text()) return *s;
    return std::nullopt;
}

// Function-local statics are built on first call, so they exist whichever static code reaches them
// first.
std::mutex& mainMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<Bundle>& mainBundle() {
    static std::unique_ptr<Bundle> bundle;
    return bundle;
}

BundleLocation& mainLocation() {
    static BundleLocation location;
    return location;
}

std::filesystem::path mainFolder() {
    const BundleLocation& location = mainLocation();
    if (!location.environmentVariable.empty()) {
        const char* dir = std::getenv(location.environmentVariable.c_str());
        if (dir && *dir) return dir;
    }
    if (!location.folder.empty()) return location.folder;
    std::error_code ec;
    // On Linux /proc/self/exe links to the running program; when it cannot be read, "resources" is
    // looked for under the current folder instead.
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (ec ? std::filesystem::current_path(ec) : program.parent_path()) / "resources";
}

}  // namespace

Bundle::Bundle(std::filesystem::path root) : root_(std::move(root)) {
    // A missing or unreadable Info.plist leaves info_ at its default Value.
    if (auto info = readPropertyList(root_ / "Info.plist")) info_ = std::move(*info);
}

void Bundle::setMainLocation(BundleLocation location) {
    std::lock_guard lock(mainMutex());
    mainLocation() = std::move(location);
    // Only the built package is dropped here; main() makes the new one on its next call.
    mainBundle().reset();
}

const Bundle& Bundle::main() {
    std::mutex& mutex = mainMutex();
    std::unique_ptr<Bundle>& bundle = mainBundle();
    std::lock_guard lock(mutex);
    if (!bundle) {
        bundle = std::make_unique<Bundle>(mainFolder());
        // Read and set only under the mutex, so the reset is registered once however often the
        // package is rebuilt.
        static bool registered = false;
        if (!registered) {
            registered = true;
            // The reset takes the same mutex, since main() may run on other threads.
            testing::registerReset([] {
                std::lock_guard lock(mainMutex());
                mainBundle().reset();
            });
        }
    }
    return *bundle;
}

std::optional<std::string> Bundle::shortVersion() const { return textFor(info_, "CFBundleShortVersionString"); }
std::optional<std::string> Bundle::buildVersion() const { return textFor(info_, "CFBundleVersion"); }
std::optional<std::string> Bundle::identifier() const { return textFor(info_, "CFBundleIdentifier"); }

// Each URL type adds one inner list, empty when it has no scheme array; schemes that are not text
// are skipped. For example, [{schemes:["a",1,"b"]},{}] gives [["a","b"],[]], so inner positions
// stay those of the types.
std::vector<std::vector<std::string>> Bundle::urlTypeSchemes() const {
    std::vector<std::vector<std::string>> types;
    const ValueArray* urlTypes = info_["CFBundleURLTypes"].array();
    if (!urlTypes) return types;
    for (const Value& type : *urlTypes) {
        std::vector<std::string> schemes;
        if (const ValueArray* list = type["CFBundleURLSchemes"].array()) {
            for (const Value& s : *list) {
                if (s.text()) schemes.push_back(*s.text());
            }
        }
        types.push_back(std::move(schemes));
    }
    return types;
}

std::optional<std::filesystem::path> Bundle::pathForResource(const std::string& name,
                                                             const std::string& extension) const {
    // An absolute name would replace the package folder in the join below.
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos) return std::nullopt;
    // For example, "icon" with "png" gives root/icon.png. Any ".." is refused, even inside a name
    // such as "a..b".
    std::filesystem::path p = root_ / (extension.empty() ? name : name + "." + extension);
    std::error_code ec;
    // Only a regular file counts; a folder, a missing path or a failed check gives nothing.
    if (std::filesystem::is_regular_file(p, ec)) return p;
    return std::nullopt;
}

}  // namespace base
