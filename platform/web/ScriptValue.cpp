#include "platform/web/ScriptValue.h"

namespace web {

namespace {

// A page's value nested deeper than this reads as null there, rather than risk the stack.
constexpr int kMaxDepth = 256;

base::Value valueAt(const nlohmann::json& json, int depth) {
    if (depth > kMaxDepth) return base::Value();
    switch (json.type()) {
        case nlohmann::json::value_t::boolean:
            return base::Value(json.get<bool>());
        case nlohmann::json::value_t::number_integer:
            return base::Value(json.get<int64_t>());
        case nlohmann::json::value_t::number_unsigned:
            return base::Value(static_cast<int64_t>(json.get<uint64_t>()));
        case nlohmann::json::value_t::number_float:
            return base::Value(json.get<double>());
        case nlohmann::json::value_t::string:
            return base::Value(json.get<std::string>());
        case nlohmann::json::value_t::array: {
            base::ValueArray array;
            for (const auto& item : json) array.push_back(valueAt(item, depth + 1));
            return base::Value(std::move(array));
        }
        case nlohmann::json::value_t::object: {
            base::ValueDict dict;
            for (const auto& [key, item] : json.items()) dict[base::ValueKey(key)] = valueAt(item, depth + 1);
            return base::Value(std::move(dict));
        }
        default:
            return base::Value();
    }
}

}  // namespace

base::Value valueFromJson(const nlohmann::json& json) { return valueAt(json, 0); }

}  // namespace web
