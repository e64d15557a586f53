/*
 * Builds SQL fragments for filters, orderings and limits, and joins a list of them into one clause
 * for a query, count or delete. Each factory returns a condition of one type whose text
 * conditionStringWithConditions later places by that type. Keys are wrapped in double quotes;
 * values always go through quoted.
 */
#include "core/store/MXCondition.h"

#include "core/store/MXField.h"
#include "platform/base/Format.h"

namespace tvk {
namespace {

// Each single quote is doubled as it is copied, so the text it's becomes 'it''s'.
std::string quoted(const base::Value& value) {
    std::string out = "'";
    for (char c : textForm(value)) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

// For example, key age, operator < and value 5 give "age" < '5'; isOr only matters when the filter
// is not the first.
MXCondition filter(const std::string& key, const char* op, const base::Value& value, bool isOr = false) {
    return MXCondition{MXCondition::kFilter, isOr, base::format("\"%@\" %@ %@", key, op, quoted(value))};
}

}  // namespace

MXCondition MXCondition::whereKeyEqualTo(const std::string& key, const base::Value& value) {
    return filter(key, "=", value);
}

MXCondition MXCondition::whereKeyOrEqualTo(const std::string& key, bool isOr, const base::Value& value) {
    return filter(key, "=", value, isOr);
}

MXCondition MXCondition::whereKeyNotEqualTo(const std::string& key, const base::Value& value) {
    return filter(key, "!=", value);
}

MXCondition MXCondition::whereKeyLessThan(const std::string& key, const base::Value& value) {
    return filter(key, "<", value);
}

MXCondition MXCondition::whereKeyOrLessThan(const std::string& key, bool isOr, const base::Value& value) {
    return filter(key, "<", value, isOr);
}

MXCondition MXCondition::whereKeyLessThanOrEqualTo(const std::string& key, const base::Value& value) {
    return filter(key, "<=", value);
}

MXCondition MXCondition::whereKeyGreaterThan(const std::string& key, const base::Value& value) {
    return filter(key, ">", value);
}

MXCondition MXCondition::whereKeyGreaterThanOrEqualTo(const std::string& key, const base::Value& value) {
    return filter(key, ">=", value);
}

MXCondition MXCondition::whereKeyBetween(const std::string& key, const base::Value& low,
                                         const base::Value& high) {
    return MXCondition{kFilter, false,
                       base::format("\"%@\" between %@ and %@", key, quoted(low), quoted(high))};
}

MXCondition MXCondition::limitBeganRow(int32_t row, int32_t count) {
    // row is the offset and count the number of rows; the leading blank lets the text follow the
    // filters and orderings directly.
    return MXCondition{kLimit, false, base::format(" LIMIT %d,%d", row, count)};
}

MXCondition MXCondition::orderByAscending(const std::string& key) {
    return MXCondition{kOrdering, false, base::format("\"%@\"", key)};
}

MXCondition MXCondition::orderByDescending(const std::string& key) {
    return MXCondition{kOrdering, false, base::format("\"%@\" DESC", key)};
}

std::string MXCondition::conditionStringWithConditions(const std::vector<MXCondition>& conditions) {
    std::string filters;
    std::string orderings;
    const MXCondition* limit = nullptr;
    for (const auto& condition : conditions) {
        switch (condition.type) {
            case kFilter: {
                // The first filter always takes WHERE, whatever its isOr; later ones take OR or
                // AND. For example, filters a, b with isOr, then c, give " WHERE a OR b AND c",
                // which SQL reads as a OR (b AND c), since AND binds tighter.
                const char* word = filters.empty() ? "WHERE" : condition.isOr ? "OR" : "AND";
                filters = base::format("%@ %@ %@", filters, word, condition.conditionString);
                break;
            }
            case kOrdering:
                orderings += (orderings.empty() ? " ORDER BY " : ", ") + condition.conditionString;
                break;
            case kLimit:
                // Only the first limit counts; any later one is dropped.
                if (!limit) limit = &condition;
                break;
        }
    }
    return filters + orderings + (limit ? limit->conditionString : std::string());
}

std::string MXCondition::orEqualConditionStringForKey(const std::string& key,
                                                      const base::ValueArray& values) {
    std::vector<MXCondition> conditions;
    // Each value after the first is joined with OR; with no values the result is empty and so
    // filters nothing.
    for (const auto& value : values) conditions.push_back(whereKeyOrEqualTo(key, !conditions.empty(), value));
    return conditionStringWithConditions(conditions);
}

}  // namespace tvk
