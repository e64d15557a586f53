#pragma once

#include <optional>

#include "platform/base/Value.h"

namespace base {

// The stored form of a value, keeping its kind exactly: bool, integer and double stay apart, text stays
// apart from bytes, dictionaries keep integer and text keys, and a protocol message comes back as the
// same generated message type. Errors cannot be archived.
std::optional<Bytes> archiveValue(const Value& value);
// Nothing for bytes that are not an archive, or that name a message type this program does not know.
std::optional<Value> unarchiveValue(const Bytes& archive);

}  // namespace base
