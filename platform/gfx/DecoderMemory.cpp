#include "platform/gfx/DecoderMemory.h"

#include <algorithm>

namespace gfx {

DecoderMemory& DecoderMemory::shared() {
    // Never destroyed: decoding threads live until the process exits.
    static auto* memory = new DecoderMemory(kTotalBytes);
    return *memory;
}

bool DecoderMemory::Hold::take(DecoderMemory& memory, size_t bytes) {
    release();
    if (!memory.take(bytes)) return false;
    memory_ = &memory;
    bytes_ = bytes;
    return true;
}

void DecoderMemory::Hold::release() {
    if (memory_) memory_->give(bytes_);
    memory_ = nullptr;
    bytes_ = 0;
}

bool DecoderMemory::take(size_t bytes) {
    if (bytes > std::min(total_, kOneDecodeBytes)) return false;
    // A decode that keeps no coefficients waits behind none.
    if (bytes == 0) return true;
    std::unique_lock lock(mutex_);
    const uint64_t ticket = nextTicket_++;
    room_.wait(lock, [&] { return ticket == serving_ && bytes <= total_ - inUse_; });
    inUse_ += bytes;
    ++serving_;
    lock.unlock();
    room_.notify_all();
    return true;
}

void DecoderMemory::give(size_t bytes) {
    {
        std::lock_guard lock(mutex_);
        inUse_ -= bytes;
    }
    room_.notify_all();
}

size_t DecoderMemory::inUse() const {
    std::lock_guard lock(mutex_);
    return inUse_;
}

int DecoderMemory::waiting() const {
    std::lock_guard lock(mutex_);
    return int(nextTicket_ - serving_);
}

}  // namespace gfx
