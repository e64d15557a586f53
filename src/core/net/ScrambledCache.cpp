/*
 * Scrambles cache entries with a random key stored as their last byte, and unscrambles them on
 * read.
 */
#include "core/net/ScrambledCache.h"

#include "core/net/DataEncrypt.h"

namespace tvk {

void setScrambledData(const std::optional<base::Bytes>& bytes, const std::string& key, TVKCacheType type) {
    auto scrambled = bytes ? encodeRandBytes(*bytes) : std::nullopt;
    TVKCache::setObject(scrambled ? base::Value::bytes(*scrambled) : base::Value(), key, type);
}

std::optional<base::Bytes> scrambledDataForKey(const std::string& key, TVKCacheType type) {
    auto stored = TVKCache::dataObjectForKey(key, type);
    // The fetched bytes are unscrambled in place, and fewer than 2 of them give nothing.
    return stored ? decodeRandBytes(std::move(*stored)) : std::nullopt;
}

void setScrambledMessage(const google::protobuf::MessageLite* message, const std::string& key,
                         TVKCacheType type) {
    setScrambledData(message ? std::optional(serializedBytes(*message)) : std::nullopt, key, type);
}

}  // namespace tvk
