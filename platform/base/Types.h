#pragma once

#include <functional>
#include <string>

namespace base {

// Binary data. Text is a UTF-8 std::string; the two never mix in one signature.
using Bytes = std::string;
// Seconds, as the run loop's clock counts them.
using TimeInterval = double;
using Task = std::function<void()>;

}  // namespace base
