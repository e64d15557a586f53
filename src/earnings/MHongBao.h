#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/net/ModelRequest.h"
#include "core/util/StrongObjects.h"
#include "earnings/MHongBaoCache.h"
#include "earnings/MHongBaoWave.h"
#include "platform/base/Error.h"
#include "proto/HongBao.pb.h"

namespace tvk {

// The red-packet model. The wave list, receive records and the grab run on a fresh MHongBao that the
// caller keeps alive until the completion has run; freeing it first cancels the request and no
// completion runs. The clock and sponsor requests, the countdown and the sponsor rotation are class
// operations on the shared MHongBaoCache. Every completion runs on the main thread, at most once; an
// answer that is not the expected message stores nothing and completes with the parse error.
class MHongBao : public MXObject {
  public:
    using Waves = std::vector<std::shared_ptr<const MHongBaoWave>>;
    using ReceiveInfos = std::vector<std::shared_ptr<const PBHongBaoReceiveInfo>>;
    using Ads = MHongBaoCache::Ads;
    using TimerCompletion = ModelCompletion<void(std::optional<base::Error> error)>;
    using WavesCompletion =
        ModelCompletion<void(std::optional<Waves> waves, std::optional<base::Error> error)>;
    using ReceiveInfosCompletion =
        ModelCompletion<void(std::optional<ReceiveInfos> infos, std::optional<base::Error> error)>;
    using ReceiveCompletion = ModelCompletion<void(std::shared_ptr<const PBReceiveHongBaoResult> result,
                                                   std::optional<base::Error> error)>;
    using AdsCompletion = ModelCompletion<void(std::optional<Ads> ads, std::optional<base::Error> error)>;

    // Clock. A successful answer becomes the stored clock; nothing retries a failed one.
    static void getHongBaoTimer(TimerCompletion completion = nullptr);
    static void setHongBaoTimer(const PBHongBaoTimer& timer);
    // The first start time, in the answer's order, still ahead of the server's now; 0 for none.
    static int32_t nextTime();
    // "暂无红包可抢", the start time as "下一波红包HH:mm开抢", or within the last minute the seconds left
    // as "红包开抢倒计时%.1f秒".
    static std::string startTimeString();

    // Countdown: the block gets the text at once on the calling thread, then every 0.1 s on a background
    // queue. Stopping keeps the block but no longer calls it.
    static void setHongBaoStringTimerBlock(MHongBaoCache::StringTimerBlock block);
    static void startStringTimer();
    static void stopStringTimer();
    static void stringTimerHandle();

    // Waves of the group type older than pushTime, or the newest with 0; every successful answer replaces
    // the stored list of the type.
    void getHongBaoListWithPushTime(int32_t pushTime, int32_t type, WavesCompletion completion);
    static std::string hongBaoListCacheKeyWithType(int32_t type);
    static void setHongBaoListCache(const PBHongBaoList& list, int32_t type);
    // Empty when nothing readable is stored.
    static Waves hongBaoListCacheWithType(int32_t type);

    void getHongBaoReceiveInfoListWithIdx(int32_t idx, int32_t page, int32_t size,
                                          ReceiveInfosCompletion completion);
    // The grab, for the current member, on the user queue that logout empties.
    void qiangHongBaoLaLaLa(int32_t idx, ReceiveCompletion completion);

    // Sponsor messages: a successful answer is stored and becomes the rotation's list; a failed one
    // changes nothing.
    static void getHongBaoAds(AdsCompletion completion = nullptr);
    static std::string hongBaoAdsCacheKey();
    static void setHongBaoAdsCache(const PBHongBaoAds& ads);
    // Empty when nothing readable is stored.
    static Ads hongBaoAdsCache();
    // The message at the rotation pointer, or nothing when there is none in memory or stored.
    static std::shared_ptr<const PBHongBaoAd> currentHongBaoAd();

    // Rotation: a first tick at once on the calling thread, then one every 20 s on a background queue.
    // The pointer carries over between starts and new lists. Stopping keeps the block.
    static void startAdTimerWithBlock(MHongBaoCache::AdTimerBlock block);
    static void stopAdTimer();
    static void adTimerHandle();
};

}  // namespace tvk
