/*
 * Counts bytes shared among holders with atomic updates. Share moves bytes in and out of the
 * budget's inUse_ through take and give while tracking its own held_, and give runs the return
 * handler afterwards.
 */
#include "platform/gfx/ByteBudget.h"

namespace gfx {

bool ByteBudget::Share::take(size_t bytes) {
    if (!budget_->take(bytes)) return false;
    held_ += bytes;
    return true;
}

bool ByteBudget::Share::hold(size_t bytes) {
    // With 100 held, hold(150) takes 50 and hold(40) gives back 60.
    if (bytes >= held_) return take(bytes - held_);
    budget_->give(held_ - bytes);
    held_ = bytes;
    return true;
}

void ByteBudget::Share::giveBack() {
    budget_->give(held_);
    held_ = 0;
}

bool ByteBudget::take(size_t bytes) {
    size_t used = inUse_.load();
    do {
        // Compared as total_ − used so used + bytes is never formed past the total; a failed
        // exchange reloads used and checks again.
        if (bytes > total_ - used) return false;
    } while (!inUse_.compare_exchange_weak(used, used + bytes));
    const size_t now = used + bytes;
    size_t peak = peak_.load();
    // Raises peak_ to now unless another thread has already set a higher one.
    while (now > peak && !peak_.compare_exchange_weak(peak, now)) {
    }
    return true;
}

void ByteBudget::give(size_t bytes) {
    // Giving nothing, as giveBack does on an empty share, calls no handler.
    if (bytes == 0) return;
    inUse_.fetch_sub(bytes);
    std::shared_ptr<const std::function<void()>> handler;
    {
        std::lock_guard lock(handlerMutex_);
        // Copied under the lock and called outside it, so setReturnHandler may replace the handler
        // meanwhile.
        handler = returned_;
    }
    if (handler) (*handler)();
}

void ByteBudget::setReturnHandler(std::function<void()> handler) {
    std::lock_guard lock(handlerMutex_);
    returned_ = handler ? std::make_shared<const std::function<void()>>(std::move(handler)) : nullptr;
}

}  // namespace gfx
