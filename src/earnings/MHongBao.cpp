/*
 * Implements the red-packet model: requests for the server clock, wave lists, receive records, the
 * grab and sponsor messages, plus the countdown text and sponsor rotation driven by repeating
 * timers. Answers are parsed into protobuf messages. The clock and the current sponsor list live
 * in MHongBaoCache, and wave lists and sponsor lists are also written to scrambled file storage
 * under named keys, so they can be read back without the network. Times are compared against the
 * device clock shifted by the offset of the last clock answer, so nextTime and startTimeString
 * report only none until setHongBaoTimer has run.
 */
#include "earnings/MHongBao.h"

#include <stdexcept>

#include "accounts/MUser.h"
#include "core/net/ModelRequest.h"
#include "core/net/NetDataParser.h"
#include "core/net/ScrambledCache.h"
#include "core/store/TVKCache.h"
#include "core/util/DateTexts.h"
#include "platform/base/Format.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Timer.h"
#include "proto/ParseMessage.h"

namespace tvk {
namespace {

constexpr const char* kTimerPath = "hongBao/getTimer";
constexpr const char* kListPath = "hongBao/getList";
constexpr const char* kReceiveInfoListPath = "hongBao/getReceiveInfoList";
constexpr const char* kReceivePath = "hongBao/receive";
constexpr const char* kAdListPath = "hongBao/getAdList";

// The key texts are the names of their key operations.
constexpr const char* kAdsCacheKey = "hongBaoAdsCacheKey";
constexpr const char* kListCacheKeyName = "hongBaoListCacheKeyWithType:";

constexpr base::TimeInterval kStringTimerInterval = 0.1;
constexpr base::TimeInterval kAdTimerInterval = 20.0;
constexpr base::TimeInterval kCountdownSpan = 60.0;

// Wraps each wave message in its own shared MHongBaoWave, keeping the answer's order.
MHongBao::Waves wavesOf(const PBHongBaoList& list) {
    MHongBao::Waves waves;
    for (const auto& hongBao : list.hongbaoarray())
        waves.push_back(std::make_shared<const MHongBaoWave>(hongBao));
    return waves;
}

MHongBao::Ads adsOf(const PBHongBaoAds& ads) {
    MHongBao::Ads list;
    for (const auto& ad : ads.adarray()) list.push_back(std::make_shared<const PBHongBaoAd>(ad));
    return list;
}

// Device time moved by the offset of the last clock answer.
base::TimeInterval correctedNow(const MHongBaoCache::Clock& clock) { return base::now() + clock.timeSpace; }

}  // namespace

// Clock

void MHongBao::getHongBaoTimer(TimerCompletion completion) {
    // The clock request is owned by the class rather than an instance, so no caller object has to
    // stay alive for it.
    startModelRequest(classOwner<MHongBao>(), kTimerPath, std::nullopt, RequestQueue::Shared,
                      [completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                                           const std::optional<base::Error>& error) {
                          // Only a parsed answer is stored; a failed request or an unparsable
                          // answer leaves the previous clock in place.
                          finishModelAnswer(error, completion,
                                            [&] { setHongBaoTimer(parseAnswer<PBHongBaoTimer>(result)); });
                      });
}

void MHongBao::setHongBaoTimer(const PBHongBaoTimer& timer) { MHongBaoCache::instance()->setTimer(timer); }

namespace {

int32_t nextTimeOf(const MHongBaoCache::Clock& clock) {
    // No clock answer yet counts as no coming wave.
    if (!clock.timer) return 0;
    const base::TimeInterval now = correctedNow(clock);
    // In the answer's order, not the earliest: the server lists the coming waves as it means them.
    for (int32_t startTime : clock.timer->starttimearray()) {
        // Example: start times [900, 1200, 1100] with a corrected now of 1000 give 1200, not 1100;
        // with now 1300 none is ahead and the result is 0.
        if (now < startTime) return startTime;
    }
    return 0;
}

}  // namespace

int32_t MHongBao::nextTime() { return nextTimeOf(MHongBaoCache::instance()->clock()); }

std::string MHongBao::startTimeString() {
    const auto clock = MHongBaoCache::instance()->clock();
    const int32_t next = nextTimeOf(clock);
    // Any result below 1, including the 0 for no wave, counts as none.
    if (next < 1) return "暂无红包可抢";
    // left comes from the same clock snapshot as next, so both use one offset.
    const base::TimeInterval left = next - correctedNow(clock);
    // Example: next 1100 with a corrected now of 1050 leaves 50 seconds, within the 60-second
    // span, so the text is the countdown "红包开抢倒计时50.0秒". With now 900, the 200 seconds left show
    // the start time instead.
    if (left > kCountdownSpan) {
        return base::format("下一波红包%@开抢", shortTimeString(base::Date::fromTimeIntervalSince1970(next)));
    }
    return base::format("红包开抢倒计时%.1f秒", left);
}

// Countdown timer

void MHongBao::setHongBaoStringTimerBlock(MHongBaoCache::StringTimerBlock block) {
    // A null block is stored and the timer still runs, but stringTimerHandle then calls nothing.
    if (block) block(startTimeString());
    MHongBaoCache::instance()->setStringTimerBlock(std::move(block));
    startStringTimer();
}

void MHongBao::startStringTimer() {
    // Stopping first keeps at most one countdown timer in the cache, however often this is called.
    stopStringTimer();
    auto cache = MHongBaoCache::instance();
    cache->setStringTimer(base::Timer::scheduled(
        kStringTimerInterval, true, std::weak_ptr<const void>(cache), [] { stringTimerHandle(); },
        base::DispatchQueue::global()));
}

void MHongBao::stopStringTimer() {
    auto cache = MHongBaoCache::instance();
    if (auto timer = cache->stringTimer()) {
        timer->invalidate();
        cache->setStringTimer(nullptr);
    }
}

void MHongBao::stringTimerHandle() {
    // The block is read from the cache at each tick, so a block set later takes effect on the next
    // tick.
    if (auto block = MHongBaoCache::instance()->stringTimerBlock()) block(startTimeString());
}

// Wave list

void MHongBao::getHongBaoListWithPushTime(int32_t pushTime, int32_t type, WavesCompletion completion) {
    PBGetHongBaosParams params;
    params.set_pushtime(pushTime);
    params.set_listtype(type);
    // The request is owned by this instance, which is why the caller must keep it alive until the
    // completion runs.
    startModelRequest(*this, kListPath, serializedBytes(params), RequestQueue::Shared,
                      [type, completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                                                 const std::optional<base::Error>& error) {
                          finishModelAnswer(error, completion, [&] {
                              const auto list = parseAnswer<PBHongBaoList>(result);
                              // History pages too: the entry is the last answer of the type.
                              setHongBaoListCache(list, type);
                              return std::optional(wavesOf(list));
                          });
                      });
}

std::string MHongBao::hongBaoListCacheKeyWithType(int32_t type) {
    // Type 2 gives "hongBaoListCacheKeyWithType:__2", so each type has one stored entry.
    return base::format("%@__%d", kListCacheKeyName, type);
}

void MHongBao::setHongBaoListCache(const PBHongBaoList& list, int32_t type) {
    setScrambledMessage(&list, hongBaoListCacheKeyWithType(type), TVKCacheTypeFile);
}

MHongBao::Waves MHongBao::hongBaoListCacheWithType(int32_t type) {
    auto list = scrambledMessageForKey<PBHongBaoList>(hongBaoListCacheKeyWithType(type), TVKCacheTypeFile);
    return list ? wavesOf(*list) : Waves();
}

// Receive records and the grab

void MHongBao::getHongBaoReceiveInfoListWithIdx(int32_t idx, int32_t page, int32_t size,
                                                ReceiveInfosCompletion completion) {
    PBGetHongBaoReceiveInfosParams params;
    params.set_idx(idx);
    params.set_page(page);
    params.set_size(size);
    startModelRequest(*this, kReceiveInfoListPath, serializedBytes(params), RequestQueue::Shared,
                      [completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                                           const std::optional<base::Error>& error) {
                          finishModelAnswer(error, completion, [&] {
                              const auto list = parseAnswer<PBHongBaoReceiveInfoList>(result);
                              ReceiveInfos infos;
                              for (const auto& info : list.receiveinfoarray())
                                  infos.push_back(std::make_shared<const PBHongBaoReceiveInfo>(info));
                              return std::optional(std::move(infos));
                          });
                      });
}

void MHongBao::qiangHongBaoLaLaLa(int32_t idx, ReceiveCompletion completion) {
    PBReceiveHongBaoParams params;
    auto user = MUser::currentUser();
    // With no member the uid sent is 0 and no token is set.
    params.mutable_logininfo()->set_uid(user ? user->uid() : 0);
    if (auto token = MUser::currentToken()) params.mutable_logininfo()->set_token(*token);
    params.set_idx(idx);
    startModelRequest(*this, kReceivePath, serializedBytes(params), RequestQueue::User,
                      [completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                                           const std::optional<base::Error>& error) {
                          finishModelAnswer(error, completion, [&] {
                              // A grab the server confirmed without a result is not a grab of nothing:
                              // the member is told it failed instead of being shown 0.00.
                              if (!result || result->empty())
                                  throw std::runtime_error("the grab has no result");
                              return std::make_shared<const PBReceiveHongBaoResult>(
                                  parseAnswer<PBReceiveHongBaoResult>(result));
                          });
                      });
}

// Sponsor messages

void MHongBao::getHongBaoAds(AdsCompletion completion) {
    startModelRequest(classOwner<MHongBao>(), kAdListPath, std::nullopt, RequestQueue::Shared,
                      [completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                                           const std::optional<base::Error>& error) {
                          finishModelAnswer(error, completion, [&] {
                              const auto answer = parseAnswer<PBHongBaoAds>(result);
                              // The answer is stored before the in-memory list is replaced, and
                              // both happen only after parsing has succeeded.
                              setHongBaoAdsCache(answer);
                              auto ads = adsOf(answer);
                              MHongBaoCache::instance()->setAds(ads);
                              return std::optional(std::move(ads));
                          });
                      });
}

std::string MHongBao::hongBaoAdsCacheKey() { return kAdsCacheKey; }

void MHongBao::setHongBaoAdsCache(const PBHongBaoAds& ads) {
    setScrambledMessage(&ads, hongBaoAdsCacheKey(), TVKCacheTypeFile);
}

MHongBao::Ads MHongBao::hongBaoAdsCache() {
    auto ads = scrambledMessageForKey<PBHongBaoAds>(hongBaoAdsCacheKey(), TVKCacheTypeFile);
    return ads ? adsOf(*ads) : Ads();
}

std::shared_ptr<const PBHongBaoAd> MHongBao::currentHongBaoAd() {
    // Passing the stored-list reader lets the cache fill an empty in-memory list from storage
    // before picking.
    return MHongBaoCache::instance()->currentAd(&MHongBao::hongBaoAdsCache);
}

// Sponsor rotation

void MHongBao::startAdTimerWithBlock(MHongBaoCache::AdTimerBlock block) {
    // Any running rotation timer is stopped first, so only one ticks.
    stopAdTimer();
    auto cache = MHongBaoCache::instance();
    auto timer = base::Timer::scheduled(
        kAdTimerInterval, true, std::weak_ptr<const void>(cache), [] { adTimerHandle(); },
        base::DispatchQueue::global());
    cache->setAdTimer(timer);
    // The block is stored before fire so that the immediate first tick finds it.
    cache->setAdTimerBlock(std::move(block));
    // The first tick also advances the pointer, so each start moves on by one message.
    timer->fire();
}

void MHongBao::stopAdTimer() {
    auto cache = MHongBaoCache::instance();
    if (auto timer = cache->adTimer()) {
        timer->invalidate();
        cache->setAdTimer(nullptr);
    }
}

void MHongBao::adTimerHandle() {
    auto cache = MHongBaoCache::instance();
    // Advancing before reading means each tick shows the next message. Past the end, currentAd
    // wraps to the first: with 3 messages, pointer 2 becomes 3 and is reset to 0.
    cache->advanceAdPointer();
    // With no message in memory or storage the block is not called.
    if (!currentHongBaoAd()) return;
    if (auto block = cache->adTimerBlock()) block();
}

}  // namespace tvk
