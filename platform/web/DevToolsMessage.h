#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace web {

// Reading the browser's messages. A member that is missing or of another shape than expected reads as
// missing, so that no message, whatever it holds, throws.
const nlohmann::json& member(const nlohmann::json& object, std::string_view key);
std::string textOf(const nlohmann::json& value, std::string fallback = {});
int intOf(const nlohmann::json& value, int fallback = 0);

// The Base64 the protocol carries bytes in (pictures, answer bodies); decoding refuses any text that
// is not strictly Base64.
std::string encodeBase64(std::string_view data);
std::optional<std::string> decodeBase64(std::string_view text);

}  // namespace web
