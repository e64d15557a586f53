#pragma once

#include <filesystem>
#include <optional>

#include "platform/base/Value.h"

namespace base {

// Property lists (XML or binary) as values: dict, array, string, integer, real, bool, data (bytes),
// date (seconds since 1970 as a double).
std::optional<Value> readPropertyList(const std::filesystem::path& path);
std::optional<Value> parsePropertyList(const Bytes& data);
// Binary property list of a value; messages and errors cannot be written.
std::optional<Bytes> binaryPropertyList(const Value& value);

}  // namespace base
