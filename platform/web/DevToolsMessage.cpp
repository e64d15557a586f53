#include "platform/web/DevToolsMessage.h"

#include <limits>

namespace web {

const nlohmann::json& member(const nlohmann::json& object, std::string_view key) {
    static const nlohmann::json missing;
    if (!object.is_object()) return missing;
    const auto found = object.find(key);
    return found == object.end() ? missing : *found;
}

std::string textOf(const nlohmann::json& value, std::string fallback) {
    return value.is_string() ? value.get<std::string>() : fallback;
}

int intOf(const nlohmann::json& value, int fallback) {
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        const auto v = value.get<int64_t>();
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return int(v);
    } else if (value.is_number_unsigned()) {
        const auto v = value.get<uint64_t>();
        if (v <= uint64_t(std::numeric_limits<int>::max())) return int(v);
    }
    return fallback;
}

}  // namespace web
