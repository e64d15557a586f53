#include "platform/web/ScriptValue.h"

namespace web {

base::Value valueFromJson(const nlohmann::json& json) {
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
            for (const auto& item : json) array.push_back(valueFromJson(item));
            return base::Value(std::move(array));
        }
        case nlohmann::json::value_t::object: {
            base::ValueDict dict;
            for (const auto& [key, item] : json.items()) dict[base::ValueKey(key)] = valueFromJson(item);
            return base::Value(std::move(dict));
        }
        default:
            return base::Value();
    }
}

}  // namespace web
