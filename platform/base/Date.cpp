/*
 * Converts Dates to and from local calendar fields through localtime_r and mktime, and formats
 * them with a small pattern language. Times are clamped to a range those functions handle before
 * conversion. formatDate walks the pattern one run of a repeated letter at a time, and each run
 * gives one field.
 */
#include "platform/base/Date.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/base/Format.h"
#include "platform/base/RunLoop.h"

namespace base {

Date Date::now() { return Date{RunLoop::main().now()}; }

namespace {

// Years 1 to 9999 with a day to spare at each end for any time zone; outside data may hold any
// double, and a time_t past it (or NaN) is undefined to convert.
constexpr double kEarliestSeconds = -62135596800.0 + 86400;
constexpr double kLatestSeconds = 253402300799.0 - 86400;

std::time_t clampedTime(TimeInterval seconds) {
    // NaN would pass through clamp unchanged, so it is mapped to the epoch first.
    if (std::isnan(seconds)) return 0;
    // floor rounds toward earlier times: -0.5 becomes -1, the second before the epoch, where a
    // plain cast would give 0.
    return static_cast<std::time_t>(std::floor(std::clamp(seconds, kEarliestSeconds, kLatestSeconds)));
}

}  // namespace

DateComponents localComponents(Date date) {
    std::time_t t = clampedTime(date.timeIntervalSince1970);
    std::tm tm{};
    localtime_r(&t, &tm);
    // struct tm counts years from 1900, months from 0 and weekdays from 0 for Sunday; each is
    // shifted into the DateComponents ranges.
    return DateComponents{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,    tm.tm_hour,
                          tm.tm_min,         tm.tm_sec,     tm.tm_wday + 1};
}

Date dateFromLocalComponents(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // -1 lets mktime decide whether daylight saving applies at that local time. A time mktime
    // cannot represent returns -1, which gives Date -1.
    tm.tm_isdst = -1;
    return Date{static_cast<TimeInterval>(std::mktime(&tm))};
}

std::string formatDate(Date date, std::string_view pattern) {
    static const char* const kWeekdays[] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};
    const DateComponents c = localComponents(date);
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        const char ch = pattern[i];
        // Quoted text is copied without its quotes, and an unclosed quote copies to the end: "'at'
        // HH" gives "at 14".
        if (ch == '\'') {
            size_t end = pattern.find('\'', i + 1);
            if (end == std::string_view::npos) end = pattern.size();
            out.append(pattern.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == ch) ++run;
        // Two or more letters pad to two digits and one letter writes the bare number: for March,
        // M gives "3" and MM or MMM give "03".
        auto number = [&](int value) { out += format(run >= 2 ? "%02d" : "%d", value); };
        switch (ch) {
            case 'y':
                // yy keeps the last two digits (2024 gives "24"), yyyy and longer pad to four, and
                // y or yyy write the whole year.
                out += run == 2 ? format("%02d", c.year % 100) : format(run >= 4 ? "%04d" : "%d", c.year);
                break;
            case 'M':
                number(c.month);
                break;
            case 'd':
                number(c.day);
                break;
            case 'H':
                number(c.hour);
                break;
            case 'h':
                // 12-hour clock: hour 0 gives 12, hour 13 gives 1, hour 12 stays 12.
                number(c.hour % 12 == 0 ? 12 : c.hour % 12);
                break;
            case 'm':
                number(c.minute);
                break;
            case 's':
                number(c.second);
                break;
            case 'a':
                out += c.hour < 12 ? "上午" : "下午";
                break;
            case 'E':
                // weekday runs from 1 to 7, so it indexes the seven names with 1 taken off.
                out += kWeekdays[c.weekday - 1];
                break;
            default:
                // Any other character, whether a letter or not, is copied as often as it repeats:
                // "--" stays "--".
                out.append(run, ch);
                break;
        }
        i += run;
    }
    return out;
}

// tzset rereads TZ, so later localtime_r and mktime calls use the new zone.
void resetTimeZone() { tzset(); }

}  // namespace base
