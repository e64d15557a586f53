#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/store/MXField.h"

namespace tvk {

// Each record class's column list, computed once per class and kept for the run.
class MXSqliteObjCache {
  public:
    using Fields = std::shared_ptr<const std::vector<MXField>>;

    static std::shared_ptr<MXSqliteObjCache> shareInstance();

    // The class's list; compute runs once, under the lock, on the first call for that class, whatever
    // thread it comes from.
    Fields fieldsFor(const std::string& className, const std::function<std::vector<MXField>()>& compute);

    void cacheFields(const std::string& className, std::vector<MXField> fields);
    // Nothing when the class has no list yet.
    Fields fieldsCache(const std::string& className) const;

  private:
    static std::string cacheKey(const std::string& className);

    mutable std::mutex mutex_;
    std::map<std::string, Fields> fieldsCache_;
};

}  // namespace tvk
