#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Value.h"

namespace base {

// Where the application package lies. The application names it once at start, as it names its home;
// the platform knows no application.
struct BundleLocation {
    std::filesystem::path folder;
    // When this environment variable is set and not empty, it names the folder instead.
    std::string environmentVariable;
};

// The application package: the resources folder with its Info.plist.
class Bundle {
public:
    // Until the application names it, the package is the folder "resources" beside the program.
    static void setMainLocation(BundleLocation location);
    static const Bundle& main();

    const std::filesystem::path& resourcePath() const { return root_; }
    const Value& infoDictionary() const { return info_; }
    const Value& objectForInfoDictionaryKey(const std::string& key) const { return info_[key]; }

    std::optional<std::string> shortVersion() const;  // CFBundleShortVersionString
    std::optional<std::string> buildVersion() const;  // CFBundleVersion
    std::optional<std::string> identifier() const;    // CFBundleIdentifier
    // The schemes of every URL type, in order, with the index of their type.
    std::vector<std::vector<std::string>> urlTypeSchemes() const;

    // A resource file by name; without an extension the name is taken whole.
    std::optional<std::filesystem::path> pathForResource(const std::string& name, const std::string& extension = {}) const;

    explicit Bundle(std::filesystem::path root);

private:
    std::filesystem::path root_;
    Value info_;
};

}  // namespace base
