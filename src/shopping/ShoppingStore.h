#pragma once

#include <google/protobuf/message_lite.h>

#include <optional>
#include <string>

#include "core/net/ScrambledCache.h"
#include "core/net/DataEncrypt.h"
#include "core/store/TVKCache.h"
#include "platform/base/Types.h"
#include "proto/ParseMessage.h"

namespace tvk {

// The shopping area keeps its file-cache entries scrambled, as they hold the member's orders and
// accounts. Nothing (or no bytes) removes the entry.
inline void storeScrambledBytes(const std::optional<base::Bytes>& bytes, const std::string& key) {
    setScrambledData(bytes, key, TVKCacheTypeFile);
}

inline void storeScrambledMessage(const google::protobuf::MessageLite* message, const std::string& key) {
    std::optional<base::Bytes> bytes;
    if (message) message->SerializePartialToString(&bytes.emplace());
    storeScrambledBytes(bytes, key);
}

// An empty message when nothing is stored; nothing when the stored bytes do not read as one.
template <class Message>
std::optional<Message> readScrambledMessage(const std::string& key) {
    auto stored = TVKCache::dataObjectForKey(key, TVKCacheTypeFile);
    if (!stored) return Message();
    auto bytes = decodeRandBytes(*stored);
    if (!bytes) return std::nullopt;
    return parseMessage<Message>(*bytes);
}

}  // namespace tvk
