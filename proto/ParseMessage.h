#pragma once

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
