#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Types.h"

namespace tvk {

// Standard Base64 (RFC 4648 alphabet, "=" padding).

// Request bodies: lines of 64 characters, CR LF between lines, none after the last.
std::string base64EncodedLines64(const base::Bytes& data);
// Response bodies: one unbroken line; any character outside the alphabet (line breaks and spaces
// included) or bad padding makes it undecodable.
std::optional<base::Bytes> base64DecodeStrict(std::string_view text);

}  // namespace tvk
