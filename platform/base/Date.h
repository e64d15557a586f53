#pragma once

#include <compare>
#include <string>
#include <string_view>

#include "platform/base/Types.h"

namespace base {

// A point in time: seconds since 1970-01-01 00:00 UTC.
struct Date {
    TimeInterval timeIntervalSince1970 = 0;

    static Date now();  // the main loop's clock
    static Date fromTimeIntervalSince1970(TimeInterval t) { return Date{t}; }
    Date addingTimeInterval(TimeInterval seconds) const { return Date{timeIntervalSince1970 + seconds}; }
    TimeInterval timeIntervalSince(Date other) const { return timeIntervalSince1970 - other.timeIntervalSince1970; }
    auto operator<=>(const Date&) const = default;
};

// Gregorian calendar fields in the device time zone (the TZ environment).
struct DateComponents {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;  // 1 = Sunday to 7 = Saturday
};

DateComponents localComponents(Date date);
// From local fields; out-of-range fields roll over as the calendar does.
Date dateFromLocalComponents(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// Formats with the platform's pattern letters: yyyy, yy, MM, M, dd, d, HH, H, hh, h, mm, m, ss, s, a, E;
// text in single quotes is copied as it stands.
std::string formatDate(Date date, std::string_view pattern);

// Tests pin the device time zone; call after changing TZ.
void resetTimeZone();

}  // namespace base
