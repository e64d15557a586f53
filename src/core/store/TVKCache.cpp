#include "core/store/TVKCache.h"

#include "core/util/MD5.h"
#include "core/util/StringUtils.h"
#include "platform/base/Bundle.h"
#include "platform/base/FileCache.h"
#include "platform/base/Keychain.h"
#include "platform/base/PropertyList.h"

namespace tvk {
namespace {

// The store's folder follows the app home, so it is looked up on every call.
base::FileCache fileCache() { return base::FileCache::named("TVKCache"); }

std::string keychainService() { return base::Bundle::main().identifier().value_or(""); }

std::optional<std::string> storedKey(const std::string& key) {
    if (isEmptyString(key)) return std::nullopt;
    return mxc_MD5OfText(key);
}

bool isStoreType(TVKCacheType type) { return type == TVKCacheTypeFile || type == TVKCacheTypeKeychain; }

}  // namespace

void TVKCache::setObject(const base::Value& value, const std::string& key, TVKCacheType type) {
    auto hashed = storedKey(key);
    if (!hashed || !isStoreType(type)) return;
    if (type == TVKCacheTypeFile) {
        if (value.isNull()) {
            fileCache().removeObjectForKey(*hashed);
        } else {
            fileCache().setObject(value, *hashed);
        }
    } else {
        if (value.isNull()) {
            base::Keychain::removeItem(keychainService(), *hashed);
        } else {
            base::Keychain::setItem(value, keychainService(), *hashed);
        }
    }
}

std::optional<base::Value> TVKCache::objectForKey(const std::string& key, TVKCacheType type) {
    auto hashed = storedKey(key);
    if (!hashed || !isStoreType(type)) return std::nullopt;
    auto value = type == TVKCacheTypeFile ? fileCache().objectForKey(*hashed)
                                          : base::Keychain::item(keychainService(), *hashed);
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
