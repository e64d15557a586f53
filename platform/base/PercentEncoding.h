#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace base {

// The text with every byte escaped as %XX except ASCII letters, digits, "-._~" and the bytes in
// `kept` (the delimiters the caller's address part may carry as they are).
std::string percentEncoded(std::string_view text, std::string_view kept = {});

// The text with every %XX replaced by its byte; nothing when a "%" is not followed by two hexadecimal
// digits. Any other byte is kept as it is.
std::optional<std::string> percentDecoded(std::string_view text);

}  // namespace base
