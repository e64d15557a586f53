#pragma once

#include <google/protobuf/message_lite.h>

#include <optional>
#include <string>

#include "core/net/DataEncrypt.h"
#include "core/store/TVKCache.h"
#include "platform/base/Types.h"
#include "proto/ParseMessage.h"

namespace tvk {

// Private entries of the keyed cache are kept scrambled. Nothing, or empty bytes (which scramble to
// nothing), removes the entry.
void setScrambledData(const std::optional<base::Bytes>& bytes, const std::string& key, TVKCacheType type);
// Nothing when no entry is stored or it does not unscramble.
std::optional<base::Bytes> scrambledDataForKey(const std::string& key, TVKCacheType type);

// The same for messages. An empty message scrambles to nothing, so it removes the entry, as nothing does.
void setScrambledMessage(const google::protobuf::MessageLite* message, const std::string& key,
                         TVKCacheType type);
// The empty message when nothing is stored (all an empty message leaves); nothing when the stored bytes
// do not unscramble or are not the message.
template <class Message>
std::optional<Message> scrambledMessageForKey(const std::string& key, TVKCacheType type) {
    auto stored = TVKCache::dataObjectForKey(key, type);
    if (!stored) return Message();
    auto bytes = decodeRandBytes(*stored);
    if (!bytes) return std::nullopt;
    return parseMessage<Message>(*bytes);
}

}  // namespace tvk
