/*
 * Turns the printf-style text into one std::vsnprintf accepts by rewriting each "%@" as "%s", then
 * formats in two passes: one to measure the result, one into a buffer of that size plus its
 * terminator.
 */
#include "platform/base/Format.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace base::detail {

std::string vformat(const char* formatText, ...) {
    const std::string_view format(formatText);
    std::string fmt;
    fmt.reserve(format.size());
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '@') {
                fmt += "%s";
                ++i;
                continue;
            }
            // A "%%" is copied whole so that in "%%@" the "@" stays literal rather than starting a
            // "%@".
            if (format[i + 1] == '%') {
                fmt += "%%";
                ++i;
                continue;
            }
        }
        fmt += format[i];
    }
    va_list args;
    va_start(args, formatText);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt.c_str(), copy);
    va_end(copy);
    std::string out;
    // A failed format or an empty result both leave the returned string empty.
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt.c_str(), args);
        out.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);
    return out;
}

}  // namespace base::detail
