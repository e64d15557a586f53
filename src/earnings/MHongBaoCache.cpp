/*
 * Keeps the red-packet state in one shared instance: the last clock answer with its offset from
 * device time, the sponsor list and rotation pointer, the two repeating timers and the blocks they
 * call. Every accessor takes mutex_, because the timers tick on a background queue while callers
 * read from other threads.
 */
#include "earnings/MHongBaoCache.h"

#include "platform/base/RunLoop.h"
#include "platform/base/Testing.h"
#include "platform/base/Timer.h"

namespace tvk {

std::shared_ptr<MHongBaoCache> MHongBaoCache::instance() { return base::sharedInstance<MHongBaoCache>(); }

// Lives for the whole run in the app; in tests a reset must not leave its timers firing.
MHongBaoCache::~MHongBaoCache() {
    if (adTimer_) adTimer_->invalidate();
    if (stringTimer_) stringTimer_->invalidate();
}

std::shared_ptr<const PBHongBaoTimer> MHongBaoCache::timer() const {
    std::lock_guard lock(mutex_);
    return timer_;
}

base::TimeInterval MHongBaoCache::timeSpace() const {
    std::lock_guard lock(mutex_);
    return timeSpace_;
}

MHongBaoCache::Clock MHongBaoCache::clock() const {
    std::lock_guard lock(mutex_);
    // The clock answer and its offset come from one locked read, so the pair always belongs to the
    // same answer.
    return Clock{timer_, timeSpace_};
}

void MHongBaoCache::setTimer(const PBHongBaoTimer& timer) {
    // The copy is made outside the lock; only the swap and the offset are done under it.
    auto stored = std::make_shared<const PBHongBaoTimer>(timer);
    std::lock_guard lock(mutex_);
    timer_ = std::move(stored);
    // The offset is server time minus device time at the moment of storing: a server time of 1000
    // while the device reads 990 gives 10.
    timeSpace_ = timer_->servertime() - base::now();
}

MHongBaoCache::Ads MHongBaoCache::ads() const {
    std::lock_guard lock(mutex_);
    return ads_;
}

void MHongBaoCache::setAds(Ads ads) {
    std::lock_guard lock(mutex_);
    ads_ = std::move(ads);
}

int32_t MHongBaoCache::adPointer() const {
    std::lock_guard lock(mutex_);
    return adPointer_;
}

void MHongBaoCache::setAdPointer(int32_t pointer) {
    std::lock_guard lock(mutex_);
    adPointer_ = pointer;
}

void MHongBaoCache::advanceAdPointer() {
    std::lock_guard lock(mutex_);
    ++adPointer_;
}

std::shared_ptr<const PBHongBaoAd> MHongBaoCache::currentAd(const std::function<Ads()>& storedAds) {
    std::lock_guard lock(mutex_);
    // storedAds runs with the lock held, so filling from storage and picking the message happen as
    // one step.
    if (ads_.empty()) ads_ = storedAds();
    if (ads_.empty()) return nullptr;
    // An out-of-range pointer restarts at the first message. This happens after advancing past the
    // end, or after a shorter list replaces a longer one.
    if (adPointer_ < 0 || adPointer_ >= static_cast<int32_t>(ads_.size())) adPointer_ = 0;
    return ads_[adPointer_];
}

MHongBaoCache::AdTimerBlock MHongBaoCache::adTimerBlock() const {
    std::lock_guard lock(mutex_);
    return adTimerBlock_;
}

void MHongBaoCache::setAdTimerBlock(AdTimerBlock block) {
    std::lock_guard lock(mutex_);
    adTimerBlock_ = std::move(block);
}

MHongBaoCache::StringTimerBlock MHongBaoCache::stringTimerBlock() const {
    std::lock_guard lock(mutex_);
    return stringTimerBlock_;
}

void MHongBaoCache::setStringTimerBlock(StringTimerBlock block) {
    std::lock_guard lock(mutex_);
    stringTimerBlock_ = std::move(block);
}

std::shared_ptr<base::Timer> MHongBaoCache::adTimer() const {
    std::lock_guard lock(mutex_);
    return adTimer_;
}

void MHongBaoCache::setAdTimer(std::shared_ptr<base::Timer> timer) {
    std::lock_guard lock(mutex_);
    adTimer_ = std::move(timer);
}

std::shared_ptr<base::Timer> MHongBaoCache::stringTimer() const {
    std::lock_guard lock(mutex_);
    return stringTimer_;
}

void MHongBaoCache::setStringTimer(std::shared_ptr<base::Timer> timer) {
    std::lock_guard lock(mutex_);
    stringTimer_ = std::move(timer);
}

}  // namespace tvk
