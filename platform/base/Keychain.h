#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/Value.h"

namespace base {

// Generic-password items by service and account, each holding one value of any archivable kind.
// Items live under the app home's Library/Keychain: folders 0700, files 0600, each item written
// atomically. Nothing here logs a value.
class Keychain {
  public:
    // False when the value cannot be archived or written; the old item then stays.
    static bool setItem(const Value& value, const std::string& service, const std::string& account);
    static std::optional<Value> item(const std::string& service, const std::string& account);
    // True when the item is gone afterwards.
    static bool removeItem(const std::string& service, const std::string& account);

    static std::filesystem::path folder();  // home/Library/Keychain
    // Where one service's items are kept; made on its first write.
    static std::filesystem::path serviceFolder(const std::string& service);
};

}  // namespace base
