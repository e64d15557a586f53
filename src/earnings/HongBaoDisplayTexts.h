#pragma once

#include <memory>
#include <string>

#include "platform/gfx/AttributedString.h"
#include "proto/HongBao.pb.h"

namespace tvk {

// Texts the red-packet chat and records show, worked out on every call. The chat keeps a wave's
// start text as first shown (a wave shown as "今天 20:00" still reads so after midnight), so it
// holds that text with the wave rather than asking again.

// "今天", "昨天", "明天" or "MM-dd", a blank and "HH:mm", in the device time zone.
std::string startTimeString(const PBHongBao& hongBao);

// The chat line of a receipt: the rank word in red, "<nickname>领取了红包" in white, the amount
// as "%.2f元" in red, all in the 15 pt system font. Ranks other than the fastest and the best
// luck read "幸运星", even those that have no badge.
gfx::AttributedString infoAttributedString(const PBHongBaoReceiveInfo& info);

// The receipt time as "yy-MM-dd HH:mm:ss" in the device time zone.
std::string timeString(const PBHongBaoReceiveInfo& info);

// "%.2f元" of the amount.
std::string moneyString(const PBHongBaoReceiveInfo& info);

// The height of a sponsor message's chat row, kept with that message object: the chat sets it each time
// it shows the message. Kept as a double, read back as a float; 0 before it was set.
float height(const std::shared_ptr<const PBHongBaoAd>& ad);
void setHeight(const std::shared_ptr<const PBHongBaoAd>& ad, double height);

}  // namespace tvk
