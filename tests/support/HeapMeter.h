#pragma once

#include <cstddef>

namespace heapmeter {

// What this test program's C++ allocations came to since the last reset: the most held at once beyond
// what was held at the reset, and the largest single block. Counted by its own operator new.
void reset();
// False where the sanitizer's runtime brings its own operator new, which this one cannot stand beside
// (clang links it whole into the program): nothing is counted there.
bool counts();
size_t peakGrowth();
size_t largestBlock();

}  // namespace heapmeter
