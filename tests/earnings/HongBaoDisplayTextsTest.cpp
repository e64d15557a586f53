/*
 * Tests the display-text helpers for HongBao screens: start times named relative to the fixture
 * clock's day, the three coloured runs of a receipt line, money and receive-time formatting, and
 * the sponsor row height that is stored per message object. Each test builds its protobuf input by
 * hand and compares the helper's output with literal text, colour and font values.
 */
#include <string>

#include "earnings/HongBaoDisplayTexts.h"
#include "platform/base/Date.h"
#include "tests/support/TestEnvironment.h"

namespace tvk {
namespace {

using base::dateFromLocalComponents;

// Fills only the fields the text helpers read (nickname, rank, money); every other field keeps its
// protobuf default.
PBHongBaoReceiveInfo receipt(int32_t rank, float money, const std::string& nickname) {
    PBHongBaoReceiveInfo info;
    info.mutable_receiver()->set_nickname(nickname);
    info.mutable_result()->set_receiverank(rank);
    info.mutable_result()->set_money(money);
    return info;
}

// Expected colour of the first and last runs of a receipt line; the middle run is expected in
// white.
const gfx::Color red = gfx::Color::rgb255(0xfc, 0x0b, 0x07);

// The clock starts at 2026-03-15 10:00:00 in Shanghai.
class HongBaoDisplayTextsTest : public testsupport::TestEnvironment {};

// Same day reads "今天", the next day "明天", the previous day "昨天", and a day three back falls to the
// month-day form, always with a zero-padded 24-hour time.
TEST_F(HongBaoDisplayTextsTest, StartTimeNamesTheDayRelativeToNow) {
    struct Case {
        base::Date start;
        std::string text;
    };
    const Case cases[] = {
        {dateFromLocalComponents(2026, 3, 15, 20, 0), "今天 20:00"},
        {dateFromLocalComponents(2026, 3, 16, 9, 5), "明天 09:05"},
        {dateFromLocalComponents(2026, 3, 14, 23, 59), "昨天 23:59"},
        {dateFromLocalComponents(2026, 3, 12, 9, 5), "03-12 09:05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PBHongBao hongBao;
        // The start time is whole seconds since the epoch in an int32, so any fraction of the Date
        // is dropped.
        hongBao.set_starttime(int32_t(c.start.timeIntervalSince1970));
        EXPECT_EQ(startTimeString(hongBao), c.text);
    }
}

TEST_F(HongBaoDisplayTextsTest, InfoTextRunsAndColours) {
    struct Case {
        int32_t rank;
        std::string word;
    };
    // Ranks without a badge still read as the lucky star.
    const Case cases[] = {{1, "手最快"}, {2, "手气最佳"}, {3, "幸运星"},
                          {0, "幸运星"}, {4, "幸运星"},   {7, "幸运星"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        // Money 0.5 always shows with two decimals, giving the third run "0.50元".
        const auto text = infoAttributedString(receipt(c.rank, 0.5f, "小明"));
        // ASSERT stops the case before the loop indexes runs that are not there.
        ASSERT_EQ(text.runs().size(), 3u);
        const std::string words[] = {c.word, "小明领取了红包", "0.50元"};
        const gfx::Color colors[] = {red, gfx::Color::white(), red};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(text.runs()[i].text, words[i]);
            EXPECT_EQ(text.runs()[i].font, gfx::Font::systemFont(15));
            EXPECT_EQ(text.runs()[i].color, colors[i]);
        }
    }
}

TEST_F(HongBaoDisplayTextsTest, InfoTextWithAnEmptyNickname) {
    // With no nickname the middle run begins straight with "领取了红包", and money 3 is written as
    // "3.00".
    const auto text = infoAttributedString(receipt(1, 3, ""));
    EXPECT_EQ(text.string(), "手最快领取了红包3.00元");
}

TEST_F(HongBaoDisplayTextsTest, ReceiptMoneyAndTime) {
    struct Case {
        float money;
        std::string text;
    };
    // 12.345f is stored a little above 12.345, so two-decimal rounding gives "12.35"; 200 still
    // gets ".00".
    const Case cases[] = {{0.5f, "0.50元"}, {0, "0.00元"}, {12.345f, "12.35元"}, {200, "200.00元"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(moneyString(receipt(1, c.money, "a")), c.text);
    }

    auto info = receipt(1, 1, "a");
    info.mutable_result()->set_receivetime(
        int32_t(dateFromLocalComponents(2026, 3, 5, 21, 7, 3).timeIntervalSince1970));
    // Receive time uses a two-digit year and seconds in local time.
    EXPECT_EQ(timeString(info), "26-03-05 21:07:03");
}

// Heights are kept per object, not per content: a copy with equal fields still reads 0, a second
// setHeight replaces the first, and null reads 0.
TEST_F(HongBaoDisplayTextsTest, SponsorRowHeightStaysWithItsMessage) {
    auto ad = std::make_shared<const PBHongBaoAd>();
    // Copied before any height is set, so it has the same content but is a separate object.
    auto sameContent = std::make_shared<const PBHongBaoAd>(*ad);
    EXPECT_EQ(height(ad), 0) << "before the chat set it";
    setHeight(ad, 118.25);
    EXPECT_FLOAT_EQ(height(ad), 118.25f);
    EXPECT_EQ(height(sameContent), 0) << "another message object has its own";
    setHeight(ad, 96);
    EXPECT_FLOAT_EQ(height(ad), 96);
    EXPECT_EQ(height(nullptr), 0);
}

}  // namespace
}  // namespace tvk
