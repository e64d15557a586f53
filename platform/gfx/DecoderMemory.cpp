/*
 * Keeps one count of decoder bytes behind mutex_. whenRoom queues requests and serve grants them,
 * first come first served, while they fit in total_. Their starts are called only after the mutex
 * is released, and give hands bytes back and serves again. On the thread that runs a started
 * decode, a Granted makes Hold::take draw from the bytes already held for it. Elsewhere take
 * blocks its own thread until whenRoom's callback hands it a Hold.
 */
#include "platform/gfx/DecoderMemory.h"

#include <algorithm>
#include <condition_variable>

namespace gfx {
namespace {

// The decode this thread runs for whenRoom, while it runs.
thread_local DecoderMemory::Granted* granted = nullptr;

}  // namespace

DecoderMemory& DecoderMemory::shared() {
    // Never destroyed: decoding threads live until the process exits.
    static auto* memory = new DecoderMemory(kTotalBytes);
    return *memory;
}

DecoderMemory::Granted::Granted(DecoderMemory& memory, std::shared_ptr<Hold> hold)
    : memory_(memory), hold_(std::move(hold)), outer_(granted) {
    // The thread's earlier grant is kept in outer_ so that nested grants unwind in reverse order.
    granted = this;
}

DecoderMemory::Granted::~Granted() { granted = outer_; }

bool DecoderMemory::Hold::take(DecoderMemory& memory, size_t bytes) {
    // Released first, so a hold that takes again never counts its bytes twice.
    release();
    if (granted && &granted->memory_ == &memory) {
        Hold& held = *granted->hold_;
        if (bytes > held.bytes_) return false;
        // Takes the whole reservation, not just `bytes`, and leaves the granted hold empty, so a
        // second take on this thread fails unless it asks for zero.
        std::swap(memory_, held.memory_);
        std::swap(bytes_, held.bytes_);
        return true;
    }
    if (bytes > std::min(memory.total_, kOneDecodeBytes)) return false;
    // A decode that keeps no coefficients waits behind none.
    if (bytes == 0) return true;
    struct Wait {
        std::mutex mutex;
        std::condition_variable given;
        std::shared_ptr<Hold> hold;
    };
    auto wait = std::make_shared<Wait>();
    memory.whenRoom(bytes, [wait](std::shared_ptr<Hold> hold) {
        std::lock_guard lock(wait->mutex);
        wait->hold = std::move(hold);
        wait->given.notify_all();
    });
    // The callback may already have run inside whenRoom on this thread; the predicate covers that.
    std::unique_lock lock(wait->mutex);
    wait->given.wait(lock, [&] { return wait->hold != nullptr; });
    std::swap(memory_, wait->hold->memory_);
    std::swap(bytes_, wait->hold->bytes_);
    return true;
}

void DecoderMemory::Hold::release() {
    if (memory_) memory_->give(bytes_);
    memory_ = nullptr;
    bytes_ = 0;
}

DecoderMemory::Ticket DecoderMemory::whenRoom(size_t bytes, Start start) {
    // These get an empty Hold and ticket 0, which leave ignores because tickets start at 1.
    if (bytes == 0 || bytes > std::min(total_, kOneDecodeBytes)) {
        start(std::make_shared<Hold>());
        return 0;
    }
    std::vector<std::function<void()>> starts;
    Ticket ticket = 0;
    {
        std::lock_guard lock(mutex_);
        ticket = nextTicket_++;
        waiters_.push_back({ticket, bytes, std::move(start)});
        starts = serve();
    }
    // Called unlocked, since a start that takes or gives would lock mutex_ again.
    for (auto& started : starts) started();
    return ticket;
}

void DecoderMemory::leave(Ticket ticket) {
    Start left;
    std::vector<std::function<void()>> starts;
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(waiters_.begin(), waiters_.end(),
                               [&](const Waiter& waiter) { return waiter.ticket == ticket; });
        if (it == waiters_.end()) return;
        // Moved out so that it is destroyed after the lock is released.
        left = std::move(it->start);
        waiters_.erase(it);
        // One that waited at the front may have kept smaller ones behind it.
        starts = serve();
    }
    for (auto& started : starts) started();
}

std::vector<std::function<void()>> DecoderMemory::serve() {
    std::vector<std::function<void()>> starts;
    // Stops at the first waiter that does not fit. With 200 MiB in use of 289, a front request for
    // 100 MiB blocks a 10 MiB one behind it.
    while (!waiters_.empty() && waiters_.front().bytes <= total_ - inUse_) {
        Waiter waiter = std::move(waiters_.front());
        waiters_.pop_front();
        inUse_ += waiter.bytes;
        peak_ = std::max(peak_, inUse_);
        auto hold = std::make_shared<Hold>();
        hold->memory_ = this;
        hold->bytes_ = waiter.bytes;
        starts.push_back([start = std::move(waiter.start), hold = std::move(hold)] { start(hold); });
    }
    return starts;
}

void DecoderMemory::give(size_t bytes) {
    std::vector<std::function<void()>> starts;
    {
        std::lock_guard lock(mutex_);
        inUse_ -= bytes;
        starts = serve();
    }
    for (auto& started : starts) started();
}

size_t DecoderMemory::inUse() const {
    std::lock_guard lock(mutex_);
    return inUse_;
}

size_t DecoderMemory::peak() const {
    std::lock_guard lock(mutex_);
    return peak_;
}

int DecoderMemory::waiting() const {
    std::lock_guard lock(mutex_);
    return int(waiters_.size());
}

}  // namespace gfx
