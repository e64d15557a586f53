/*
 * Checks the date and time texts against a test clock in a UTC+8 zone without daylight saving.
 * Dates are built from local components, so each expectation reads as a wall-clock time. runFor
 * advances the clock and useManualClock sets it, which lets the day-relative texts be checked at
 * the edges of a day and of a year. Some cases pin that age and sign follow the local calendar day
 * even where the UTC day differs.
 */
#include <gtest/gtest.h>

#include "core/util/DateTexts.h"
#include "tests/support/TestEnvironment.h"

namespace tvk {
namespace {

using base::dateFromLocalComponents;

// The clock starts at 2026-03-15 10:00:00 in Shanghai (UTC+8, no daylight saving).
class DateTextsTest : public testsupport::TestEnvironment {};

TEST_F(DateTextsTest, PatternsUseTheDeviceTimeZone) {
    const base::Date evening = dateFromLocalComponents(2026, 3, 5, 21, 7, 3);
    EXPECT_EQ(shortString(evening), "26-03-05");
    EXPECT_EQ(timeString(evening), "21:07:03");
    EXPECT_EQ(shortTimeString(evening), "21:07");
    EXPECT_EQ(longString(evening), "26-03-05 21:07:03");
    EXPECT_EQ(dateString(evening), "2026-03-05");
    EXPECT_EQ(dateStringWithFormat(evening, "yyyy年M月d日 HH时"), "2026年3月5日 21时");
    // Time zero is midnight UTC, which reads as 08:00 at UTC+8, so longString converts to the
    // device zone before formatting.
    EXPECT_EQ(longString(base::Date{0}), "70-01-01 08:00:00");
}

TEST_F(DateTextsTest, DayPartNamesTodayYesterdayAndTomorrow) {
    struct Case {
        base::Date date;
        const char* text;
    };
    // Today, yesterday and tomorrow get a word prefix and the time. Any other day, including the
    // same month and day a year off, falls back to month-day and time. Seconds are dropped, so
    // 23:59:59 shows as 23:59.
    const Case cases[] = {
        {dateFromLocalComponents(2026, 3, 15, 9, 5), "今天 09:05"},
        {dateFromLocalComponents(2026, 3, 15, 0, 0), "今天 00:00"},
        {dateFromLocalComponents(2026, 3, 15, 23, 59, 59), "今天 23:59"},
        {dateFromLocalComponents(2026, 3, 14, 23, 59), "昨天 23:59"},
        {dateFromLocalComponents(2026, 3, 14, 0, 0), "昨天 00:00"},
        {dateFromLocalComponents(2026, 3, 13, 23, 59), "03-13 23:59"},
        {dateFromLocalComponents(2026, 3, 16, 0, 0), "明天 00:00"},
        {dateFromLocalComponents(2026, 3, 16, 23, 59), "明天 23:59"},
        {dateFromLocalComponents(2026, 3, 17, 0, 0), "03-17 00:00"},
        // Same month and day a year earlier is not today.
        {dateFromLocalComponents(2025, 3, 15, 10, 0), "03-15 10:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(cusString(c.date), c.text) << c.text;
}

TEST_F(DateTextsTest, DayPartFollowsTheClockAcrossMidnight) {
    const base::Date justAfterMidnight = dateFromLocalComponents(2026, 3, 16, 0, 0, 30);
    const base::Date lateEvening = dateFromLocalComponents(2026, 3, 15, 23, 30);
    // From 10:00, 13 h 59 min 59 s is 50399 s, which lands one second before the local day
    // changes.
    runFor(13 * 3600 + 59 * 60 + 59);  // 23:59:59
    EXPECT_EQ(cusString(justAfterMidnight), "明天 00:00");
    EXPECT_EQ(cusString(lateEvening), "今天 23:30");
    runFor(1);  // midnight
    EXPECT_EQ(cusString(justAfterMidnight), "今天 00:00");
    // After the day changes, each date shifts by one word: tomorrow becomes today and today
    // becomes yesterday.
    EXPECT_EQ(cusString(lateEvening), "昨天 23:30");
}

TEST_F(DateTextsTest, DayPartAcrossTheNewYear) {
    // Sets the clock to a new year's morning so that yesterday and tomorrow fall in different
    // years from today.
    loop().useManualClock(dateFromLocalComponents(2026, 1, 1, 8, 0).timeIntervalSince1970);
    EXPECT_EQ(cusString(dateFromLocalComponents(2025, 12, 31, 20, 0)), "昨天 20:00");
    EXPECT_EQ(cusString(dateFromLocalComponents(2026, 1, 2, 7, 0)), "明天 07:00");
    EXPECT_EQ(cusString(dateFromLocalComponents(2025, 1, 1, 8, 0)), "01-01 08:00");
}

TEST_F(DateTextsTest, AgeCountsCalendarYears) {
    // The birthday late in the year has not come round yet by the clock's day, yet the full
    // difference of calendar years is counted.
    EXPECT_EQ(age(dateFromLocalComponents(1990, 12, 31, 23, 0)), 36);
    EXPECT_EQ(age(dateFromLocalComponents(2026, 12, 31)), 0);
    // 07:00 on New Year's Day in Shanghai is still the old year in UTC.
    EXPECT_EQ(age(dateFromLocalComponents(2026, 1, 1, 7, 0)), 0);
}

TEST_F(DateTextsTest, ConstellationChangesOnEachSignsFirstDay) {
    struct Case {
        int month, day;
        const char* sign;
    };
    const Case cases[] = {
        {1, 1, "摩羯座"},   {1, 19, "摩羯座"},  {1, 20, "水瓶座"},  {2, 18, "水瓶座"},  {2, 19, "双鱼座"},
        {3, 20, "双鱼座"},  {3, 21, "白羊座"},  {4, 20, "金牛座"},  {5, 21, "双子座"},  {6, 21, "双子座"},
        {6, 22, "巨蟹座"},  {7, 23, "狮子座"},  {8, 23, "处女座"},  {9, 23, "天秤座"},  {10, 23, "天秤座"},
        {10, 24, "天蝎座"}, {11, 22, "天蝎座"}, {11, 23, "射手座"}, {12, 21, "射手座"}, {12, 22, "摩羯座"},
        {12, 31, "摩羯座"},
    };
    for (const auto& c : cases) {
        // Noon local is 04:00 UTC, so every case stays on the same calendar day in both zones.
        // Each pair puts a sign's first day beside the day before it.
        EXPECT_EQ(constellation(dateFromLocalComponents(2026, c.month, c.day, 12)), c.sign)
            << c.month << "-" << c.day;
    }
    // Half past midnight local time is still the day before in UTC.
    EXPECT_EQ(constellation(dateFromLocalComponents(2026, 2, 19, 0, 30)), "双鱼座");
}

TEST_F(DateTextsTest, TimeAgoInWords) {
    struct Case {
        base::TimeInterval secondsAgo;
        const char* text;
    };
    // Each unit is truncated, not rounded. Under an hour counts whole minutes, under a day whole
    // hours, and 2.5 days shows as 2 days. From three days up the text stays at three days.
    const Case cases[] = {
        {0, "0分钟内"},      {59 * 60, "59分钟内"}, {3599, "59分钟内"},     {3600, "1小时前"},
        {86399, "23小时前"}, {86400, "1天前"},      {2.5 * 86400, "2天前"}, {259199, "2天前"},
        {259200, "3天前"},   {10 * 86400, "3天前"}, {-30, "0分钟内"},  // in the future
        {-120, "-2分钟内"},
    };
    // Future dates give negative counts truncated toward zero: 30 s ahead shows 0 minutes and 120
    // s ahead shows -2 minutes.
    const base::Date now = base::Date::now();
    for (const auto& c : cases) {
        EXPECT_EQ(timeStringAwayFromNow(now.addingTimeInterval(-c.secondsAgo)), c.text) << c.secondsAgo;
    }
}

TEST_F(DateTextsTest, TimeAgoDropsTheFractionOfNow) {
    // Moving 0.75 s past a whole second makes the exact now differ from its whole second.
    runFor(0.75);
    const base::Date now = base::Date::now();
    // 3600 s before the exact now, but 3599.25 s before its whole second.
    EXPECT_EQ(timeStringAwayFromNow(now.addingTimeInterval(-3600)), "59分钟内");
    // Going back 3601 s from now is 3600.25 s before the whole second, which reaches a full hour.
    EXPECT_EQ(timeStringAwayFromNow(now.addingTimeInterval(-3601)), "1小时前");
}

}  // namespace
}  // namespace tvk
