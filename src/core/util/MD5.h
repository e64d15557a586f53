#pragma once

#include <optional>
#include <string>

#include "platform/base/Types.h"

namespace tvk {

// MD5 digests as 32 upper-case hexadecimal digits, two per byte in byte order: the form of cache keys,
// duplicate keys and the device identifier.

std::string mxc_MD5(const base::Bytes& bytes);
// The digest of the text's ASCII bytes; nothing when the text holds any non-ASCII character.
std::optional<std::string> mxc_MD5OfText(const std::string& text);

}  // namespace tvk
