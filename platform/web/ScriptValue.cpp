/*
 * Turns the JSON of a script evaluation's reply into the app's base::Value, or into a base::Error
 * when the script threw or its result has no value to pass back. valueFromJson walks the JSON
 * recursively through valueAt, which stops at a fixed depth. scriptResult checks for exception
 * details first, then treats an undefined result as an empty Value, and only then converts the
 * by-value payload.
 */
#include "platform/web/ScriptValue.h"

#include "platform/web/DevToolsMessage.h"
#include "platform/web/Engine.h"

namespace web {

namespace {

// A page's value nested deeper than this reads as null there, rather than risk the stack.
constexpr int kMaxDepth = 256;

// Depth counts from 0 at the top. A value inside 257 nested arrays or objects is at depth 257, so
// it reads as an empty Value while its outer levels keep their shape.
base::Value valueAt(const nlohmann::json& json, int depth) {
    if (depth > kMaxDepth) return base::Value();
    switch (json.type()) {
        case nlohmann::json::value_t::boolean:
            return base::Value(json.get<bool>());
        case nlohmann::json::value_t::number_integer:
            return base::Value(json.get<int64_t>());
        case nlohmann::json::value_t::number_unsigned:
            // An unsigned integer is cast to int64_t, so the app sees a single signed integer
            // kind.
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
        // JSON null, and any other kind not listed above, becomes the empty base::Value.
        default:
            return base::Value();
    }
}

}  // namespace

base::Value valueFromJson(const nlohmann::json& json) { return valueAt(json, 0); }

std::pair<std::optional<base::Value>, std::optional<base::Error>> scriptResult(const nlohmann::json& result) {
    // The exception's own description is preferred. When it gives empty text, the details' "text"
    // member is used, with the fixed message as textOf's fallback.
    if (const nlohmann::json& details = member(result, "exceptionDetails"); !details.is_null()) {
        std::string text = textOf(member(member(details, "exception"), "description"));
        if (text.empty()) text = textOf(member(details, "text"), "A script error occurred");
        return {std::nullopt, base::Error::make(kWebErrorDomain, kWebErrorScriptException, text)};
    }
    const nlohmann::json& remote = member(result, "result");
    // An undefined result succeeds with an empty Value, which is the same one a JSON null converts
    // to.
    if (textOf(member(remote, "type")) == "undefined") return {base::Value(), std::nullopt};
    // Any other result that carries no "value" member is reported as unsupported rather than as
    // null.
    if (!remote.contains("value")) {
        return {std::nullopt, base::Error::make(kWebErrorDomain, kWebErrorScriptResultUnsupported,
                                                "The script's result cannot be passed back")};
    }
    return {valueFromJson(member(remote, "value")), std::nullopt};
}

}  // namespace web
