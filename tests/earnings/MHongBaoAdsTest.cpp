/*
 * Covers MHongBao ad messages: the rotation timer that shows one message per period, the in-memory
 * list in the MHongBaoCache singleton, the scrambled file copy under "hongBaoAdsCacheKey", and
 * fetching from the test server. makeAds builds the protobuf message, adsOf turns it into the
 * cache's list of shared pointers, and contentsOf reduces either form to its texts for comparison.
 * A TickRecorder block reads the current ad itself on each tick. The fixture's tick advances one
 * rotation and then waits for the background call. The rotation pointer lives in the cache and
 * survives stopping and restarting the timer.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/net/DataEncrypt.h"
#include "core/store/TVKCache.h"
#include "earnings/MHongBao.h"
#include "earnings/MHongBaoCache.h"
#include "platform/base/RunLoop.h"
#include "tests/support/RequestFixture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServer.h"

namespace tvk {
namespace {

using testsupport::envelopeWith;
using tvk::MHongBao;
using tvk::MHongBaoCache;
using Contents = std::vector<std::string>;

constexpr const char* kAdListPath = "hongBao/getAdList";
// One rotation period, in seconds of loop time.
constexpr base::TimeInterval kRotation = 20.0;

// Sponsor, target type and target value are the same for every ad, so content alone tells the ads
// apart.
PBHongBaoAds makeAds(std::initializer_list<const char*> contents) {
    PBHongBaoAds ads;
    for (const char* content : contents) {
        auto* ad = ads.add_adarray();
        ad->mutable_pusher()->set_nickname("赞助商");
        ad->set_content(content);
        ad->set_targettype(3);
        ad->set_targetvalue("http://ad.example/");
    }
    return ads;
}

MHongBaoCache::Ads adsOf(std::initializer_list<const char*> contents) {
    const PBHongBaoAds messages = makeAds(contents);
    MHongBaoCache::Ads ads;
    // Each parsed message is copied into its own shared const pointer, the element type of the
    // cache's Ads list.
    for (const auto& ad : messages.adarray()) ads.push_back(std::make_shared<const PBHongBaoAd>(ad));
    return ads;
}

Contents contentsOf(const MHongBaoCache::Ads& ads) {
    Contents contents;
    for (const auto& ad : ads) contents.push_back(ad->content());
    return contents;
}

// What each rotation tick showed, read by the block itself as the chat does, and where it ran.
class TickRecorder {
  public:
    // Ticks after the first arrive on a background queue, so every entry is written under the
    // mutex. "(nothing)" marks a tick that found no current ad.
    MHongBaoCache::AdTimerBlock block() {
        return [this] {
            auto ad = MHongBao::currentHongBaoAd();
            std::lock_guard lock(mutex_);
            shown_.push_back(ad ? ad->content() : "(nothing)");
            onMain_.push_back(base::isMainThread());
        };
    }
    size_t count() const {
        std::lock_guard lock(mutex_);
        return shown_.size();
    }
    Contents shown() const {
        std::lock_guard lock(mutex_);
        return shown_;
    }
    bool onMain(size_t i) const {
        std::lock_guard lock(mutex_);
        return onMain_.at(i);
    }

  private:
    mutable std::mutex mutex_;
    Contents shown_;
    std::vector<bool> onMain_;
};

class MHongBaoAdsTest : public testsupport::RequestFixture {
  protected:
    // One rotation period: the timer falls due on the main loop and ticks on a background queue.
    void tick(const TickRecorder& recorder) {
        // The count is taken before running because runFor can return before the background tick
        // records. runUntil then waits for the new entry.
        const size_t before = recorder.count();
        runFor(kRotation);
        ASSERT_TRUE(runUntil([&] { return recorder.count() > before; }));
    }

    struct AdsOutcome {
        int calls = 0;
        std::optional<MHongBao::Ads> ads;
        std::optional<base::Error> error;
    };
    // Returns once the completion has run. If it never runs, the EXPECT fails rather than the test
    // hanging.
    AdsOutcome load() {
        AdsOutcome outcome;
        MHongBao::getHongBaoAds([&](std::optional<MHongBao::Ads> ads, std::optional<base::Error> error) {
            ++outcome.calls;
            outcome.ads = std::move(ads);
            outcome.error = std::move(error);
        });
        EXPECT_TRUE(runUntil([&] { return outcome.calls > 0; }));
        return outcome;
    }
};

TEST_F(MHongBaoAdsTest, RotationShowsEachMessageInTurnAndWraps) {
    MHongBaoCache::instance()->setAds(adsOf({"一", "二", "三"}));
    TickRecorder recorder;
    MHongBao::startAdTimerWithBlock(recorder.block());
    // Starting calls the block once straight away, on the main thread, before any period passes.
    ASSERT_EQ(recorder.count(), 1u);
    EXPECT_TRUE(recorder.onMain(0));
    for (int i = 0; i < 3; ++i) tick(recorder);
    // Three ticks after "一" show "二", "三" and then "一" again: the pointer wraps at the end of the
    // three-item list.
    EXPECT_EQ(recorder.shown(), (Contents{"一", "二", "三", "一"}));
    EXPECT_FALSE(recorder.onMain(1));
}

TEST_F(MHongBaoAdsTest, PointerCarriesOverRestartsAndWrapsOntoANewList) {
    auto cache = MHongBaoCache::instance();
    cache->setAds(adsOf({"一", "二", "三"}));
    TickRecorder firstVisit;
    MHongBao::startAdTimerWithBlock(firstVisit.block());
    // Stopping clears the timer but keeps the block.
    MHongBao::stopAdTimer();
    EXPECT_EQ(cache->adTimer(), nullptr);
    EXPECT_TRUE(cache->adTimerBlock());

    TickRecorder secondVisit;
    MHongBao::startAdTimerWithBlock(secondVisit.block());
    tick(secondVisit);
    // The restart shows "二" at once because the pointer kept its place after "一". The first
    // visit's block is not called again.
    EXPECT_EQ(secondVisit.shown(), (Contents{"二", "三"}));
    EXPECT_EQ(firstVisit.shown(), (Contents{"一"}));

    // The pointer is past the end of a shorter list: back to its first message.
    cache->setAds(adsOf({"新"}));
    // The pointer now points past the end of the one-item list, so it resets to 0 and shows "新".
    tick(secondVisit);
    EXPECT_EQ(secondVisit.shown().back(), "新");
    EXPECT_EQ(cache->adPointer(), 0);
}

TEST_F(MHongBaoAdsTest, FirstTickLoadsTheStoredMessagesWhenMemoryHasNone) {
    // Only the file copy is written and memory stays empty. The first tick reads the file, shows
    // its first message and fills memory with both messages.
    MHongBao::setHongBaoAdsCache(makeAds({"甲", "乙"}));
    TickRecorder recorder;
    MHongBao::startAdTimerWithBlock(recorder.block());
    EXPECT_EQ(recorder.shown(), (Contents{"甲"}));
    EXPECT_EQ(contentsOf(MHongBaoCache::instance()->ads()), (Contents{"甲", "乙"}));
}

TEST_F(MHongBaoAdsTest, NoMessagesAnywhereCallsNoBlock) {
    TickRecorder recorder;
    MHongBao::startAdTimerWithBlock(recorder.block());
    EXPECT_EQ(recorder.count(), 0u);
    EXPECT_EQ(MHongBao::currentHongBaoAd(), nullptr);
    // With no messages anywhere the block is not called, yet the timer is still created.
    EXPECT_NE(MHongBaoCache::instance()->adTimer(), nullptr);
}

TEST_F(MHongBaoAdsTest, AnswerIsKeptInMemoryAndScrambledOnDisk) {
    const PBHongBaoAds answer = makeAds({"甲", "乙"});
    server.answer(kAdListPath, envelopeWith(1, "", answer.SerializePartialAsString()));
    auto outcome = load();
    EXPECT_FALSE(outcome.error);
    ASSERT_TRUE(outcome.ads);
    EXPECT_EQ(contentsOf(*outcome.ads), (Contents{"甲", "乙"}));
    EXPECT_EQ(contentsOf(MHongBaoCache::instance()->ads()), (Contents{"甲", "乙"}));
    EXPECT_EQ(contentsOf(MHongBao::hongBaoAdsCache()), (Contents{"甲", "乙"}));
    // The ad list request carries no data payload.
    EXPECT_FALSE(server.recordedRequests(kAdListPath).at(0).envelope->has_data_p());

    auto stored = tvk::TVKCache::dataObjectForKey("hongBaoAdsCacheKey", tvk::TVKCacheTypeFile);
    ASSERT_TRUE(stored);
    // The raw stored bytes do not contain the plain text, yet decodeRandBytes returns exactly the
    // serialized answer.
    EXPECT_EQ(stored->find("甲"), std::string::npos);
    EXPECT_EQ(decodeRandBytes(*stored), answer.SerializePartialAsString());

    // Without a completion the answer is kept all the same.
    server.answer(kAdListPath, envelopeWith(1, "", makeAds({"丙"}).SerializePartialAsString()));
    // No completion is given here; the answer still replaces both the memory list and the file
    // copy.
    MHongBao::getHongBaoAds();
    ASSERT_TRUE(runUntil([] { return contentsOf(MHongBaoCache::instance()->ads()) == Contents{"丙"}; }));
    EXPECT_EQ(contentsOf(MHongBao::hongBaoAdsCache()), (Contents{"丙"}));
}

TEST_F(MHongBaoAdsTest, FailedOrUnreadableAnswersKeepTheMessagesThere) {
    // "甲" is loaded first so every failure case can be checked for leaving it in place.
    server.answer(kAdListPath, envelopeWith(1, "", makeAds({"甲"}).SerializePartialAsString()));
    load();
    struct Case {
        const char* what;
        testsupport::Reply reply;
        bool error;
    };
    // The transport failure is a raw 500 reply with an empty body. "Not a message" is a successful
    // envelope whose payload does not parse.
    const Case cases[] = {
        {"server error", envelopeWith(-1, "系统繁忙"), true},
        {"transport failure", testsupport::Reply::raw("", 500), true},
        {"not a message", envelopeWith(1, "", base::Bytes("\xff\xff\xff")), true},
    };
    for (const auto& c : cases) {
        server.answer(kAdListPath, c.reply);
        auto outcome = load();
        // Every failure calls the completion exactly once, with no ads and with an error.
        EXPECT_EQ(outcome.calls, 1) << c.what;
        EXPECT_FALSE(outcome.ads) << c.what;
        EXPECT_EQ(outcome.error.has_value(), c.error) << c.what;
        EXPECT_EQ(contentsOf(MHongBaoCache::instance()->ads()), (Contents{"甲"})) << c.what;
        EXPECT_EQ(contentsOf(MHongBao::hongBaoAdsCache()), (Contents{"甲"})) << c.what;
    }
}

TEST_F(MHongBaoAdsTest, UnreadableStoredEntryReadsAsNoMessages) {
    EXPECT_TRUE(MHongBao::hongBaoAdsCache().empty());
    tvk::TVKCache::setObject(base::Value::bytes("\xff\xff\xff\x01"), "hongBaoAdsCacheKey",
                             tvk::TVKCacheTypeFile);
    // An entry that does not parse reads as an empty list rather than failing.
    EXPECT_TRUE(MHongBao::hongBaoAdsCache().empty());
}

}  // namespace
}  // namespace tvk
