#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/Types.h"

// Every target defines LLVMFuzzerTestOneInput and its seed inputs; FuzzTarget.cpp does the rest.
namespace fuzz {

// Seed inputs, made by the project's own writers when the run starts.
std::vector<base::Bytes> seeds();

// The largest block one input may take at once, past which the fuzzer reports a fault (its
// -malloc_limit_mb, unless the command line gives one); 0, the default, for libFuzzer's own limit.
size_t largestBlock();

inline base::Bytes bytesOf(const uint8_t* data, size_t size) {
    return base::Bytes(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
