#include "core/store/TVKCache.h"

#include <map>
#include <mutex>
#include <unordered_map>

#include "core/store/StoreWriteQueue.h"
#include "core/util/MD5.h"
#include "core/util/StringUtils.h"
#include "platform/base/Bundle.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/FileCache.h"
#include "platform/base/Keychain.h"
#include "platform/base/PendingWrites.h"
#include "platform/base/PropertyList.h"
#include "platform/base/Testing.h"

namespace tvk {
namespace {

// The store's folder in the app home. The home is set once at start (tests set a fresh one for each case
// and reset), and finding it costs a look at the disk for each folder on its way: it is found once.
base::FileCache fileCache() {
    static std::mutex mutex;
    static std::optional<base::FileCache> cache;
    static const bool registered = [] {
        base::testing::registerReset([] {
            std::lock_guard lock(mutex);
            cache.reset();
        });
        return true;
    }();
    (void)registered;
    std::lock_guard lock(mutex);
    if (!cache) cache = base::FileCache::named("TVKCache");
    return *cache;
}

std::string keychainService() { return base::Bundle::main().identifier().value_or(""); }

std::optional<std::string> storedKey(const std::string& key) {
    if (isEmptyString(key)) return std::nullopt;
    // The same few keys come back with every answer: their digests are kept.
    static std::mutex mutex;
    static std::unordered_map<std::string, std::optional<std::string>> known;
    std::lock_guard lock(mutex);
    if (auto found = known.find(key); found != known.end()) return found->second;
    if (known.size() >= 256) known.clear();
    return known[key] = mxc_MD5OfText(key);
}

bool isStoreType(TVKCacheType type) { return type == TVKCacheTypeFile || type == TVKCacheTypeKeychain; }

// Models write from their answer paths on the main thread; a file write with its syncs would hold up the
// screen, so writes run on a queue of their own. Until its write has run, an entry is answered from here.
class PendingWrites {
  public:
    // Where an entry lives: the store's folder or service at the time of the call, and the stored key.
    using Place = std::pair<std::string, std::string>;

    static PendingWrites& shared() {
        static auto* writes = new PendingWrites();  // never destroyed, like the queue that uses it
        return *writes;
    }

    // The value is shared with the write that stores it, not copied for each.
    void write(Place place, std::shared_ptr<const base::Value> value, base::Task work) {
        values_.write(storeWriteQueue(), std::move(place), std::move(value), std::move(work));
    }

    // The value waiting for its write (a null value for a removal), or nothing when none waits.
    std::optional<base::Value> pending(const Place& place) const {
        auto value = values_.find(place);
        if (!value) return std::nullopt;
        return *value;
    }

    void finish() { finishStoreWrites(); }

  private:
    PendingWrites() {
        base::testing::registerReset([this] { finish(); });
    }

    base::PendingWrites<Place, base::Value> values_;
};

PendingWrites::Place placeOf(TVKCacheType type, const std::string& hashed) {
    if (type == TVKCacheTypeFile) return {fileCache().folder().string(), hashed};
    return {base::Keychain::serviceFolder(keychainService()).native(), hashed};
}

}  // namespace

void TVKCache::setObject(base::Value value, const std::string& key, TVKCacheType type) {
    auto hashed = storedKey(key);
    if (!hashed || !isStoreType(type)) return;
    auto shared = std::make_shared<const base::Value>(std::move(value));
    if (type == TVKCacheTypeFile) {
        auto cache = fileCache();
        PendingWrites::Place place{cache.folder().string(), *hashed};
        PendingWrites::shared().write(std::move(place), shared, [cache, shared, hashed = *hashed] {
            if (shared->isNull()) {
                cache.removeObjectForKey(hashed);
            } else {
                cache.setObject(*shared, hashed);
            }
        });
        return;
    }
    PendingWrites::shared().write(placeOf(type, *hashed), shared,
                                  [service = keychainService(), shared, hashed = *hashed] {
                                      if (shared->isNull()) {
                                          base::Keychain::removeItem(service, hashed);
                                      } else {
                                          base::Keychain::setItem(*shared, service, hashed);
                                      }
                                  });
}

void TVKCache::finishWrites() { PendingWrites::shared().finish(); }

std::optional<base::Value> TVKCache::objectForKey(const std::string& key, TVKCacheType type) {
    auto hashed = storedKey(key);
    if (!hashed || !isStoreType(type)) return std::nullopt;
    auto value = PendingWrites::shared().pending(placeOf(type, *hashed));
    if (!value) {
        value = type == TVKCacheTypeFile ? fileCache().objectForKey(*hashed)
                                         : base::Keychain::item(keychainService(), *hashed);
    }
    if (!value || value->isNull()) return std::nullopt;
    return value;
}

std::optional<base::ValueArray> TVKCache::arrayObjectForKey(const std::string& key, TVKCacheType type) {
    auto value = objectForKey(key, type);
    if (!value || !value->array()) return std::nullopt;
    return *value->array();
}

std::optional<base::ValueDict> TVKCache::dictionaryObjectForKey(const std::string& key, TVKCacheType type) {
    auto value = objectForKey(key, type);
    if (!value || !value->dict()) return std::nullopt;
    return *value->dict();
}

std::optional<base::Bytes> TVKCache::dataObjectForKey(const std::string& key, TVKCacheType type) {
    auto value = objectForKey(key, type);
    if (!value || !value->bytesValue()) return std::nullopt;
    return *value->bytesValue();
}

std::optional<std::string> TVKCache::stringObjectForKey(const std::string& key, TVKCacheType type) {
    auto value = objectForKey(key, type);
    if (!value || !value->text()) return std::nullopt;
    return *value->text();
}

std::optional<base::Value> TVKCache::numberObjectForKey(const std::string& key, TVKCacheType type) {
    auto value = objectForKey(key, type);
    if (!value) return std::nullopt;
    auto kind = value->kind();
    if (kind != base::Value::Kind::Bool && kind != base::Value::Kind::Int &&
        kind != base::Value::Kind::Double) {
        return std::nullopt;
    }
    return value;
}

std::optional<base::Value> TVKCache::archiverObjectForMainBundleWithKey(const std::string& name) {
    auto path = base::Bundle::main().pathForResource(name);
    if (!path) return std::nullopt;
    auto root = base::readPropertyList(*path);
    if (!root || !root->dict()) return std::nullopt;
    const base::Value& object = (*root)["object"];
    if (object.isNull()) return std::nullopt;
    return object;
}

}  // namespace tvk
