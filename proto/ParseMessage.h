#pragma once

#include <google/protobuf/message_lite.h>

#include <optional>

#include "platform/base/Types.h"

// Beside the generated messages, so at global scope like them.
// Answers may lack required fields, so the parse is partial; bytes that are not a message give nothing.
template <class T>
std::optional<T> parseMessage(const base::Bytes& bytes) {
    T message;
    if (!message.ParsePartialFromString(bytes)) return std::nullopt;
    return message;
}

// Request bytes of a message; required fields are not enforced on the way out either.
inline base::Bytes serializedBytes(const google::protobuf::MessageLite& message) {
    base::Bytes bytes;
    message.SerializePartialToString(&bytes);
    return bytes;
}
