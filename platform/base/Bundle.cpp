#include "platform/base/Bundle.h"

#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/base/PropertyList.h"
#include "platform/base/Testing.h"

namespace base {
namespace {

std::optional<std::string> textFor(const Value& info, const char* key) {
    if (const std::string* s = info[key].text()) return *s;
    return std::nullopt;
}

}  // namespace

Bundle::Bundle(std::filesystem::path root) : root_(std::move(root)) {
    if (auto info = readPropertyList(root_ / "Info.plist")) info_ = std::move(*info);
}

const Bundle& Bundle::main() {
    static std::mutex mutex;
    static std::unique_ptr<Bundle> bundle;
    std::lock_guard lock(mutex);
    if (!bundle) {
        const char* dir = std::getenv("TOVIKA_RESOURCES");
        bundle = std::make_unique<Bundle>(dir && *dir ? dir : TOVIKA_RESOURCES_DIR);
        static bool registered = false;
        if (!registered) {
            registered = true;
            testing::registerReset([] {
                std::lock_guard lock(mutex);
                bundle.reset();
            });
        }
    }
    return *bundle;
}

std::optional<std::string> Bundle::shortVersion() const { return textFor(info_, "CFBundleShortVersionString"); }
std::optional<std::string> Bundle::buildVersion() const { return textFor(info_, "CFBundleVersion"); }
std::optional<std::string> Bundle::identifier() const { return textFor(info_, "CFBundleIdentifier"); }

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
    std::filesystem::path p = root_ / (extension.empty() ? name : name + "." + extension);
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p;
    return std::nullopt;
}

}  // namespace base
