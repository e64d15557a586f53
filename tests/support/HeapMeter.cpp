/*
 * Replaces the global operator new and delete so that every C++ allocation passes through malloc
 * and updates atomic counters. These are the live bytes, the live level at the last reset, the
 * highest level since then and the largest single request.
 */
#include "tests/support/HeapMeter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#define HEAPMETER_COUNTS 1
#if defined(__clang__)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#undef HEAPMETER_COUNTS
#define HEAPMETER_COUNTS 0
#endif
#endif

namespace heapmeter {
namespace {

std::atomic<size_t> live{0};
std::atomic<size_t> base{0};
std::atomic<size_t> peak{0};
std::atomic<size_t> largest{0};

#if HEAPMETER_COUNTS
// Lock-free maximum: a failed exchange reloads seen, and the loop ends once the mark is at least
// value.
void raise(std::atomic<size_t>& mark, size_t value) {
    size_t seen = mark.load();
    while (value > seen && !mark.compare_exchange_weak(seen, value)) {
    }
}

void* allocate(size_t size) {
    // A zero-byte request still gets a distinct block.
    void* block = std::malloc(size ? size : 1);
    if (!block) throw std::bad_alloc();
    // Counts the block's usable size, which may exceed the request; release subtracts the same
    // figure.
    raise(peak, live += malloc_usable_size(block));
    raise(largest, size);
    return block;
}

void release(void* block) {
    if (!block) return;
    live -= malloc_usable_size(block);
    std::free(block);
}
#endif

}  // namespace

void reset() {
    base = live.load();
    peak = live.load();
    largest = 0;
}

bool counts() { return HEAPMETER_COUNTS; }

size_t peakGrowth() { return peak.load() - base.load(); }

size_t largestBlock() { return largest.load(); }

}  // namespace heapmeter

#if HEAPMETER_COUNTS
void* operator new(size_t size) { return heapmeter::allocate(size); }
void* operator new[](size_t size) { return heapmeter::allocate(size); }
void operator delete(void* block) noexcept { heapmeter::release(block); }
void operator delete[](void* block) noexcept { heapmeter::release(block); }
void operator delete(void* block, size_t) noexcept { heapmeter::release(block); }
void operator delete[](void* block, size_t) noexcept { heapmeter::release(block); }
#endif
