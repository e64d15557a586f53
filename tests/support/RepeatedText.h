#pragma once

#include <cstddef>
#include <string>

namespace testsupport {

// `piece` written `times` times over: the long and deep texts of the tests and benchmarks.
inline std::string repeated(const std::string& piece, size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

}  // namespace testsupport
