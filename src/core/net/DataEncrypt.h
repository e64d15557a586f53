#pragma once

#include <cstdint>
#include <optional>

#include "platform/base/Types.h"

namespace tvk {

// The payload scrambler of request and response bodies and of private cache entries: XOR with the
// fixed table shared with the server, starting at the key's index.

base::Bytes encodeBytes(const base::Bytes& data, uint32_t key);
// Scrambling is its own inverse.
base::Bytes decodeBytes(const base::Bytes& data, uint32_t key);
// A random key 0-126 for new scrambled bytes.
uint32_t randomScrambleKey();
// Nothing for empty data; otherwise scrambled with a random key 0-126, the key appended as one byte.
std::optional<base::Bytes> encodeRandBytes(const base::Bytes& data);
// Nothing for fewer than 2 bytes; the last byte is the key (any value 0-255).
std::optional<base::Bytes> decodeRandBytes(const base::Bytes& data);
// The same, unscrambling in place.
std::optional<base::Bytes> decodeRandBytes(base::Bytes&& data);

}  // namespace tvk
