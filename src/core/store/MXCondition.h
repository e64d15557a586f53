#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Value.h"

namespace tvk {

// One condition of a query, count or delete. Values are written into the SQL text as quoted text, each
// single quote doubled, so a value can never end its literal.
struct MXCondition {
    enum Type : int32_t { kFilter = 0, kLimit = 1, kOrdering = 2 };

    int32_t type = kFilter;
    bool isOr = false;  // a filter joined to the one before it with OR instead of AND
    std::string conditionString;

    static MXCondition whereKeyEqualTo(const std::string& key, const base::Value& value);
    static MXCondition whereKeyOrEqualTo(const std::string& key, bool isOr, const base::Value& value);
    static MXCondition whereKeyNotEqualTo(const std::string& key, const base::Value& value);
    static MXCondition whereKeyLessThan(const std::string& key, const base::Value& value);
    static MXCondition whereKeyOrLessThan(const std::string& key, bool isOr, const base::Value& value);
    static MXCondition whereKeyLessThanOrEqualTo(const std::string& key, const base::Value& value);
    static MXCondition whereKeyGreaterThan(const std::string& key, const base::Value& value);
    static MXCondition whereKeyGreaterThanOrEqualTo(const std::string& key, const base::Value& value);
    static MXCondition whereKeyBetween(const std::string& key, const base::Value& low,
                                       const base::Value& high);
    static MXCondition limitBeganRow(int32_t row, int32_t count);
    static MXCondition orderByAscending(const std::string& key);
    static MXCondition orderByDescending(const std::string& key);

    // Filters first (WHERE, then AND or OR, left to right), then the orderings, then the first limit.
    // Empty, or a text that starts with a blank.
    static std::string conditionStringWithConditions(const std::vector<MXCondition>& conditions);
    // The column equals any of the values.
    static std::string orEqualConditionStringForKey(const std::string& key, const base::ValueArray& values);
};

}  // namespace tvk
