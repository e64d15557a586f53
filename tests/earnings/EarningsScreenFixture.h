/*
 * Shared endpoint paths and protobuf builders for the earnings tests, plus the base fixture they
 * derive from. receipt, wave and sponsor each build one message from fixed or index-derived
 * values. wavesReply, timerReply and adsReply wrap lists of those in a success envelope (status 1,
 * empty message), which a test passes to server.answer for one path. All times count from kNow,
 * the test clock's start, so pushes and timer starts land at known offsets.
 */
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "earnings/MHongBao.h"
#include "proto/HongBao.pb.h"
#include "tests/support/ScreenFixture.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/MXPopover.h"

namespace tvk::earningstest {

inline constexpr const char* kTimerPath = "hongBao/getTimer";
inline constexpr const char* kListPath = "hongBao/getList";
inline constexpr const char* kReceiveInfoListPath = "hongBao/getReceiveInfoList";
inline constexpr const char* kReceivePath = "hongBao/receive";
inline constexpr const char* kAdListPath = "hongBao/getAdList";
inline constexpr const char* kCheckInPath = "income/checkIn";

inline const int32_t kNow = static_cast<int32_t>(testsupport::kTestStartTime);

// uid is 1000+i, and the nickname is one of five names chosen by i % 5 with i appended. Money is
// 0.10 plus 0.01 per (i % 50), so i=3 gives 0.13. The receive time is kNow minus 3600 plus i
// seconds.
inline PBHongBaoReceiveInfo receipt(int i, int rank = 0, int level = 0) {
    static const char* names[] = {"小悦", "阿杰", "晴天", "大鹏", "木子"};
    PBHongBaoReceiveInfo info;
    info.mutable_receiver()->set_uid(1000 + i);
    info.mutable_receiver()->set_nickname(std::string(names[i % 5]) + std::to_string(i));
    info.mutable_receiver()->set_level(level);
    info.mutable_result()->set_money(0.1f + 0.01f * (i % 50));
    info.mutable_result()->set_receivetime(kNow - 3600 + i);
    info.mutable_result()->set_receiverank(rank);
    return info;
}

// A wave of `receipts` members, pushed `pushTime` and opened ten minutes later.
inline PBHongBao wave(int idx, int receipts = 0, int32_t pushTime = 0) {
    PBHongBao h;
    h.set_idx(idx);
    h.set_name("恭喜发财，大吉大利");
    h.set_content("第" + std::to_string(idx) + "波红包");
    h.mutable_pusher()->set_nickname("Tovika小助手");
    // A pushTime of 0 selects the default kNow-3600+idx*60, so wave(5) is pushed at kNow-3300. Its
    // start time is push time plus 300 seconds.
    h.set_pushtime(pushTime ? pushTime : kNow - 3600 + idx * 60);
    h.set_starttime(h.pushtime() + 300);
    // The first three receipts get ranks 1, 2 and 3, the rest 0, and levels alternate 0 and 1, so
    // receipt 1 is rank 2 at level 1.
    for (int i = 0; i < receipts; ++i) *h.add_receiveinfoarray() = receipt(i, i < 3 ? i + 1 : 0, i % 2);
    return h;
}

inline testsupport::Reply wavesReply(const std::vector<PBHongBao>& waves) {
    PBHongBaoList list;
    for (const auto& w : waves) *list.add_hongbaoarray() = w;
    return testsupport::envelopeWith(1, "", list.SerializePartialAsString());
}

inline testsupport::Reply timerReply(int32_t serverTime, std::initializer_list<int32_t> starts) {
    PBHongBaoTimer timer;
    timer.set_servertime(serverTime);
    for (int32_t s : starts) timer.add_starttimearray(s);
    return testsupport::envelopeWith(1, "", timer.SerializePartialAsString());
}

// Target type defaults to 3. Each picture adds the same image address.
inline PBHongBaoAd sponsor(const std::string& content, int32_t type = 3, const std::string& target = "",
                           int pictures = 0) {
    PBHongBaoAd ad;
    ad.mutable_pusher()->set_nickname("赞助商");
    ad.set_content(content);
    ad.set_targettype(type);
    ad.set_targetvalue(target);
    for (int i = 0; i < pictures; ++i) ad.add_imageurlarray("http://127.0.0.1:9/none.png");
    return ad;
}

inline testsupport::Reply adsReply(const std::vector<PBHongBaoAd>& ads) {
    PBHongBaoAds list;
    for (const auto& a : ads) *list.add_adarray() = a;
    return testsupport::envelopeWith(1, "", list.SerializePartialAsString());
}

// Earnings screens in a window with a navigation stack, against the test server.
class EarningsScreenFixture : public testsupport::ScreenFixture {
  protected:
    // The popup on screen, or nothing.
    std::shared_ptr<ui::View> popup() {
        // Returns the popover's view only while it is attached to a window, so a dismissed popover
        // counts as none.
        auto view = MXPopover::instance()->view();
        return view && view->window() ? view : nullptr;
    }
};

}  // namespace tvk::earningstest
