#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Types.h"

namespace tvk {

// API bodies in one pass each: the scrambler and Base64 together, no bytes in between.

// A request body: the bytes scrambled with a random key, the key appended, as Base64 in lines of 64
// characters with CR LF between lines. Empty bytes make an empty body.
std::string encodeWireBody(const base::Bytes& plain);
// The same with a given key.
std::string encodeWireBody(const base::Bytes& plain, uint8_t key);
// An answer body: one unbroken line of Base64 of scrambled bytes with their key last. Nothing when it
// is not strict Base64 or holds fewer than 2 bytes.
std::optional<base::Bytes> decodeWireBody(std::string_view text);

}  // namespace tvk
