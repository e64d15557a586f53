#include "platform/base/Keychain.h"

#include <sys/stat.h>

#include "platform/base/FileCache.h"
#include "platform/base/Paths.h"

namespace base {
namespace {

constexpr auto kOwnerOnly = std::filesystem::perms::owner_all;

// The keychain folder is made owner-only before any service folder appears in it.
std::optional<FileCache> serviceStore(const std::string& service) {
    std::filesystem::path root = Keychain::folder();
    ::mkdir(root.c_str(), 0700);
    std::error_code ec;
    std::filesystem::permissions(root, kOwnerOnly, std::filesystem::perm_options::replace, ec);
    if (ec) return std::nullopt;
    return FileCache(root / FileCache::fileNameForKey(service), kOwnerOnly);
}

}  // namespace

std::filesystem::path Keychain::folder() { return libraryDirectory() / "Keychain"; }

bool Keychain::setItem(const Value& value, const std::string& service, const std::string& account) {
    auto store = serviceStore(service);
    return store && store->setObject(value, account);
}

std::optional<Value> Keychain::item(const std::string& service, const std::string& account) {
    FileCache store(folder() / FileCache::fileNameForKey(service));
    return store.objectForKey(account);
}

bool Keychain::removeItem(const std::string& service, const std::string& account) {
    FileCache store(folder() / FileCache::fileNameForKey(service));
    return store.removeObjectForKey(account);
}

}  // namespace base
