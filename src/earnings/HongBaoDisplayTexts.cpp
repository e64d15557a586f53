/*
 * Builds the texts that the red-packet chat and records show, and keeps a row height for each
 * sponsor message in one process-wide map. Each text helper formats a time, an amount or a rank
 * afresh from the protobuf values. height and setHeight share one AdHeights instance and take its
 * mutex. Its keys are weak_ptrs ordered by owner_less, so a height lives only as long as its
 * message object, and setHeight sweeps out the keys whose messages were freed.
 */
#include "earnings/HongBaoDisplayTexts.h"

#include <map>
#include <mutex>
#include <utility>

#include "core/util/DateTexts.h"
#include "platform/base/Format.h"
#include "platform/base/Testing.h"
#include "proto/HongBaoValues.h"

namespace tvk {

namespace {

const char* rankWord(int32_t rank) {
    switch (rank) {
        case HongBaoReceiveRankFastest:
            return "手最快";
        case HongBaoReceiveRankBestLuck:
            return "手气最佳";
        default:
            return "幸运星";
    }
}

// The row heights, keyed by the messages they belong to; a freed message's entry goes at the next set.
struct AdHeights {
    std::mutex mutex;
    // owner_less orders by control block, so a lookup with any shared_ptr to the same message
    // finds its entry, and a freed message's key never matches a new message while that key is
    // still held.
    std::map<std::weak_ptr<const PBHongBaoAd>, double, std::owner_less<>> heights;
};

gfx::TextRun run(std::string text, gfx::Color color) {
    gfx::TextAttributes attributes;
    attributes.font = gfx::Font::systemFont(15);
    attributes.color = color;
    return gfx::TextRun::make(std::move(text), attributes);
}

}  // namespace

std::string startTimeString(const PBHongBao& hongBao) {
    return cusString(base::Date::fromTimeIntervalSince1970(hongBao.starttime()));
}

gfx::AttributedString infoAttributedString(const PBHongBaoReceiveInfo& info) {
    const gfx::Color red = *gfx::Color::fromHexString("#fc0b07");
    gfx::AttributedString text;
    text.append(run(rankWord(info.result().receiverank()), red));
    text.append(run(base::format("%@领取了红包", info.receiver().nickname()), gfx::Color::white()));
    gfx::TextRun amount = run(moneyString(info), red);
    amount.keepTogether = true;  // what the line is for: never split from its unit
    text.append(std::move(amount));
    return text;
}

std::string timeString(const PBHongBaoReceiveInfo& info) {
    return longString(base::Date::fromTimeIntervalSince1970(info.result().receivetime()));
}

std::string moneyString(const PBHongBaoReceiveInfo& info) {
    return base::format("%.2f元", info.result().money());
}

float height(const std::shared_ptr<const PBHongBaoAd>& ad) {
    if (!ad) return 0;
    auto store = base::sharedInstance<AdHeights>();
    std::lock_guard lock(store->mutex);
    auto entry = store->heights.find(ad);
    return entry == store->heights.end() ? 0 : static_cast<float>(entry->second);
}

void setHeight(const std::shared_ptr<const PBHongBaoAd>& ad, double height) {
    if (!ad) return;
    auto store = base::sharedInstance<AdHeights>();
    std::lock_guard lock(store->mutex);
    // Only a set sweeps expired entries; a read never does, so the map grows only until the next
    // set.
    std::erase_if(store->heights, [](const auto& entry) { return entry.first.expired(); });
    // A later set for the same message replaces the earlier height rather than keeping the first.
    store->heights.insert_or_assign(ad, height);
}

}  // namespace tvk
