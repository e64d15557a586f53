#pragma once

#include <optional>
#include <string>

#include "core/store/TVKCache.h"
#include "platform/base/Types.h"

namespace tvk {

// Private entries of the keyed cache are kept scrambled. Nothing, or empty bytes (which scramble to
// nothing), removes the entry.
void setScrambledData(const std::optional<base::Bytes>& bytes, const std::string& key, TVKCacheType type);
// Nothing when no entry is stored or it does not unscramble.
std::optional<base::Bytes> scrambledDataForKey(const std::string& key, TVKCacheType type);

}  // namespace tvk
