#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/Types.h"

// Every target defines LLVMFuzzerTestOneInput and its seed inputs; FuzzTarget.cpp does the rest.
namespace fuzz {

// Seed inputs, made by the project's own writers when the run starts.
std::vector<base::Bytes> seeds();

inline base::Bytes bytesOf(const uint8_t* data, size_t size) {
    return base::Bytes(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
