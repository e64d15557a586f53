#pragma once

#include <optional>
#include <string>

#include "platform/base/Value.h"

namespace tvk {

// The backing store of one call; any other value selects no store.
enum TVKCacheType : int {
    TVKCacheTypeFile = 0,      // the file cache in the caches folder
    TVKCacheTypeKeychain = 1,  // the keychain, service = bundle identifier
};

// The persistent key-value store of the models. Keys reach a store only as their MD5 digest; blank keys
// and keys with a non-ASCII character do nothing. Values come back with the kind they were stored with.
// Nothing is scrambled here: a model that wants a private entry scrambles the bytes itself.
// Writes leave the caller's thread and land on disk one after another in call order; reads see a value
// still waiting to be written.
class TVKCache {
public:
    // A null value removes the entry.
    static void setObject(base::Value value, const std::string& key, TVKCacheType type);
    // Waits until every write asked for so far is on disk.
    static void finishWrites();
    static std::optional<base::Value> objectForKey(const std::string& key, TVKCacheType type);

    // The stored value when it has the reader's kind, else nothing.
    static std::optional<base::ValueArray> arrayObjectForKey(const std::string& key, TVKCacheType type);
    static std::optional<base::ValueDict> dictionaryObjectForKey(const std::string& key, TVKCacheType type);
    static std::optional<base::Bytes> dataObjectForKey(const std::string& key, TVKCacheType type);
    static std::optional<std::string> stringObjectForKey(const std::string& key, TVKCacheType type);
    // A Bool, Int or Double value.
    static std::optional<base::Value> numberObjectForKey(const std::string& key, TVKCacheType type);

    // The field "object" of the package resource named exactly name: a property list whose root is a
    // dictionary. Nothing when the file is missing or unreadable.
    static std::optional<base::Value> archiverObjectForMainBundleWithKey(const std::string& name);
};

}  // namespace tvk
