#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/Types.h"
#include "proto/HongBao.pb.h"

namespace base {
class Timer;
}

namespace tvk {

// The red-packet state of the whole run: the server clock, the sponsor messages with their rotation,
// and the two repeating timers with what they call. The timers' handlers run on a background queue
// while answers arrive on the main thread, so every field is read and written under one lock.
class MHongBaoCache {
  public:
    // Sponsor messages are parsed afresh for every answer and never changed afterwards.
    using Ads = std::vector<std::shared_ptr<const PBHongBaoAd>>;
    using AdTimerBlock = std::function<void()>;
    using StringTimerBlock = std::function<void(const std::string& text)>;

    // The last clock answer with the offset taken when it was stored, read together.
    struct Clock {
        std::shared_ptr<const PBHongBaoTimer> timer;
        base::TimeInterval timeSpace = 0;
    };

    static std::shared_ptr<MHongBaoCache> instance();

    MHongBaoCache() = default;
    ~MHongBaoCache();
    MHongBaoCache(const MHongBaoCache&) = delete;
    MHongBaoCache& operator=(const MHongBaoCache&) = delete;

    // Nothing until the first clock answer was stored.
    std::shared_ptr<const PBHongBaoTimer> timer() const;
    // Server time minus device time when the last clock answer was stored; 0 before the first.
    base::TimeInterval timeSpace() const;
    Clock clock() const;
    // Stores the answer and takes the offset against the device clock now.
    void setTimer(const PBHongBaoTimer& timer);

    Ads ads() const;
    void setAds(Ads ads);
    // Index of the sponsor message shown last; -1 before the first.
    int32_t adPointer() const;
    void setAdPointer(int32_t pointer);
    // Moves the rotation one message on.
    void advanceAdPointer();
    // The message at the pointer, wrapping to the first (and the pointer to 0) when the pointer is out of
    // range. With no messages in memory, the stored ones (asked for under the lock) become the messages,
    // even when there are none.
    std::shared_ptr<const PBHongBaoAd> currentAd(const std::function<Ads()>& storedAds);

    AdTimerBlock adTimerBlock() const;
    void setAdTimerBlock(AdTimerBlock block);
    StringTimerBlock stringTimerBlock() const;
    void setStringTimerBlock(StringTimerBlock block);

    std::shared_ptr<base::Timer> adTimer() const;
    void setAdTimer(std::shared_ptr<base::Timer> timer);
    std::shared_ptr<base::Timer> stringTimer() const;
    void setStringTimer(std::shared_ptr<base::Timer> timer);

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<const PBHongBaoTimer> timer_;
    base::TimeInterval timeSpace_ = 0;
    Ads ads_;
    std::shared_ptr<base::Timer> adTimer_;
    AdTimerBlock adTimerBlock_;
    int32_t adPointer_ = -1;
    std::shared_ptr<base::Timer> stringTimer_;
    StringTimerBlock stringTimerBlock_;
};

}  // namespace tvk
