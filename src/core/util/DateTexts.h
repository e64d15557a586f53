#pragma once

#include <string>
#include <string_view>

#include "platform/base/Date.h"

namespace tvk {

// Display texts of dates in the device time zone; "now" is base::Date::now(), the main loop's clock.

// "今天", "昨天" or "明天" when the date falls on the calendar day of now, of 24 hours before or of
// 24 hours after now, otherwise "MM-dd"; then a blank and "HH:mm".
std::string cusString(base::Date date);
std::string dateStringWithFormat(base::Date date, std::string_view pattern);
std::string shortString(base::Date date);      // "yy-MM-dd"
std::string timeString(base::Date date);       // "HH:mm:ss"
std::string shortTimeString(base::Date date);  // "HH:mm"
std::string longString(base::Date date);       // "yy-MM-dd HH:mm:ss"
std::string dateString(base::Date date);       // "yyyy-MM-dd"
// The current calendar year minus the date's.
int age(base::Date date);
// The zodiac sign of the date's month and day, as "水瓶座".
std::string constellation(base::Date date);
// How long ago: "%d分钟内" below an hour, "%d小时前" below a day, "%d天前" below three days, else "3天前".
std::string timeStringAwayFromNow(base::Date date);

}  // namespace tvk
