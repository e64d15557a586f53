/*
 * Keeps one immutable column list per record class name behind a single mutex, so every caller
 * shares the same vector. fieldsFor fills an entry lazily, cacheFields replaces it, and
 * fieldsCache only reads it.
 */
#include "core/store/MXSqliteObjCache.h"

#include "platform/base/Testing.h"

namespace tvk {

std::shared_ptr<MXSqliteObjCache> MXSqliteObjCache::shareInstance() {
    return base::sharedInstance<MXSqliteObjCache>();
}

std::string MXSqliteObjCache::cacheKey(const std::string& className) {
    return "MXSqlFieldCache_" + className;
}

MXSqliteObjCache::Fields MXSqliteObjCache::fieldsFor(const std::string& className,
                                                     const std::function<std::vector<MXField>()>& compute) {
    std::lock_guard lock(mutex_);
    // For a class not seen before, operator[] inserts an empty pointer, so an absent entry and one
    // never filled take the same path below.
    Fields& fields = fieldsCache_[cacheKey(className)];
    // compute runs while the non-recursive mutex is held, so it must not call back into this
    // cache. If compute throws, the entry stays empty and the next call tries again.
    if (!fields) fields = std::make_shared<const std::vector<MXField>>(compute());
    return fields;
}

void MXSqliteObjCache::cacheFields(const std::string& className, std::vector<MXField> fields) {
    std::lock_guard lock(mutex_);
    fieldsCache_[cacheKey(className)] = std::make_shared<const std::vector<MXField>>(std::move(fields));
}

MXSqliteObjCache::Fields MXSqliteObjCache::fieldsCache(const std::string& className) const {
    std::lock_guard lock(mutex_);
    auto it = fieldsCache_.find(cacheKey(className));
    return it == fieldsCache_.end() ? nullptr : it->second;
}

}  // namespace tvk
