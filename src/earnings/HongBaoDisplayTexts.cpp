#include "earnings/HongBaoDisplayTexts.h"

#include <utility>

#include "core/util/DateTexts.h"
#include "platform/base/Format.h"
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
    text.append(run(moneyString(info), red));
    return text;
}

std::string timeString(const PBHongBaoReceiveInfo& info) {
    return longString(base::Date::fromTimeIntervalSince1970(info.result().receivetime()));
}

std::string moneyString(const PBHongBaoReceiveInfo& info) {
    return base::format("%.2f元", info.result().money());
}

}  // namespace tvk
