#pragma once

#include <string_view>

#include "platform/base/Types.h"

namespace base {

enum class DigestKind { MD5, SHA256 };

// The digest's bytes. GLib computes them: OpenSSL's first digest in a process reads its configuration
// and sets up its providers, a millisecond on the calling thread, which start-up and first frames paid.
Bytes digest(DigestKind kind, std::string_view data);

}  // namespace base
