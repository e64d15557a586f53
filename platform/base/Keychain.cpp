#include "platform/base/Keychain.h"

#include <map>
#include <mutex>

#include "platform/base/FileCache.h"
#include "platform/base/Paths.h"
#include "platform/base/Testing.h"

namespace base {
namespace {

constexpr auto kOwnerOnly = std::filesystem::perms::owner_all;

// The keychain folder is made owner-only before any service folder appears in it.
std::optional<FileCache> serviceStore(const std::string& service) {
    if (!makePrivateFolder(Keychain::folder())) return std::nullopt;
    return FileCache(Keychain::serviceFolder(service), kOwnerOnly);
}

}  // namespace

std::filesystem::path Keychain::folder() { return libraryDirectory() / "Keychain"; }

std::filesystem::path Keychain::serviceFolder(const std::string& service) {
    // The home stays put for a run (tests reset between homes), and finding it is path work and a look
    // at the disk on every call: each service's folder is found once.
    // Never destroyed: a writer's queue may still store an item while the process exits.
    static auto* mutex = new std::mutex;
    static auto* folders = [] {
        auto* known = new std::map<std::string, std::filesystem::path>();
        testing::registerReset([known] {
            std::lock_guard lock(*mutex);
            known->clear();
        });
        return known;
    }();
    std::lock_guard lock(*mutex);
    auto found = folders->find(service);
    if (found == folders->end()) {
        found = folders->emplace(service, folder() / FileCache::fileNameForKey(service)).first;
    }
    return found->second;
}

bool Keychain::setItem(const Value& value, const std::string& service, const std::string& account) {
    auto store = serviceStore(service);
    return store && store->setObject(value, account);
}

std::optional<Value> Keychain::item(const std::string& service, const std::string& account) {
    return FileCache(serviceFolder(service)).objectForKey(account);
}

bool Keychain::removeItem(const std::string& service, const std::string& account) {
    return FileCache(serviceFolder(service)).removeObjectForKey(account);
}

}  // namespace base
