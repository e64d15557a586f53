/*
 * Formats dates as Chinese display texts and derives age and zodiac sign from local calendar
 * fields. Every text comes from base::formatDate with a fixed pattern, and each function reads the
 * current time on its own.
 */
#include "core/util/DateTexts.h"

#include <cmath>

#include "platform/base/Format.h"

namespace tvk {

namespace {

constexpr base::TimeInterval kDay = 86400;

bool sameDay(const base::DateComponents& a, const base::DateComponents& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

}  // namespace

std::string cusString(base::Date date) {
    const base::Date now = base::Date::now();
    const base::DateComponents day = base::localComponents(date);
    std::string dayPart;
    // Days are compared on local year, month and day, not by a 24-hour window. Yesterday and
    // tomorrow are found by shifting now by exactly 86400 seconds.
    if (sameDay(day, base::localComponents(now))) {
        dayPart = "今天";
    } else if (sameDay(day, base::localComponents(now.addingTimeInterval(-kDay)))) {
        dayPart = "昨天";
    } else if (sameDay(day, base::localComponents(now.addingTimeInterval(kDay)))) {
        dayPart = "明天";
    } else {
        dayPart = base::formatDate(date, "MM-dd");
    }
    return dayPart + " " + base::formatDate(date, "HH:mm");
}

std::string dateStringWithFormat(base::Date date, std::string_view pattern) {
    return base::formatDate(date, pattern);
}
std::string shortString(base::Date date) { return base::formatDate(date, "yy-MM-dd"); }
std::string timeString(base::Date date) { return base::formatDate(date, "HH:mm:ss"); }
std::string shortTimeString(base::Date date) { return base::formatDate(date, "HH:mm"); }
std::string longString(base::Date date) { return base::formatDate(date, "yy-MM-dd HH:mm:ss"); }
std::string dateString(base::Date date) { return base::formatDate(date, "yyyy-MM-dd"); }

int age(base::Date date) {
    // Only the years are subtracted, so a birthday later in the year still counts: 2000-12-31
    // gives 24 on 2024-01-01.
    return base::localComponents(base::Date::now()).year - base::localComponents(date).year;
}

std::string constellation(base::Date date) {
    static constexpr int kFirstDay[] = {20, 19, 21, 20, 21, 22, 23, 23, 23, 24, 23, 22};
    static constexpr const char* kSigns[] = {"水瓶座", "双鱼座", "白羊座", "金牛座", "双子座", "巨蟹座",
                                             "狮子座", "处女座", "天秤座", "天蝎座", "射手座", "摩羯座"};
    const base::DateComponents c = base::localComponents(date);
    // month is zero-based so it can index both tables. On 20 January, 20 >= kFirstDay[0] gives
    // 水瓶座; on 19 January the index is (0 + 11) % 12 = 11, 摩羯座.
    const int month = c.month - 1;
    // Before the month's first day the sign is still the previous month's; January's is the last.
    return kSigns[c.day >= kFirstDay[month] ? month : (month + 11) % 12];
}

std::string timeStringAwayFromNow(base::Date date) {
    // Now is truncated to whole seconds before subtracting. A future date gives a negative count,
    // which takes the first branch.
    const double elapsed = std::trunc(base::Date::now().timeIntervalSince1970) - date.timeIntervalSince1970;
    // Clamped so that a far-off or broken date (NaN counts as long ago) cannot overflow the count.
    const long long s = static_cast<long long>(std::fmax(std::fmin(std::trunc(elapsed), 1e15), -1e15));
    // Integer division rounds down: 150 seconds gives 2分钟内 and 7200 gives 2小时前. Anything from
    // three days on gets the fixed text.
    if (s < 3600) return base::format("%lld分钟内", s / 60);
    if (s < 86400) return base::format("%lld小时前", s / 3600);
    if (s < 259200) return base::format("%lld天前", s / 86400);
    return "3天前";
}

}  // namespace tvk
