#pragma once

#include <string>
#include <string_view>
#include <type_traits>

namespace base {

namespace detail {
std::string vformat(const char* format, ...);

template <class T>
auto formatArg(const T& v) {
    if constexpr (std::is_same_v<T, std::string>) {
        return v.c_str();
    } else {
        return v;
    }
}
}  // namespace detail

// printf-style formatting; "%@" takes a std::string (or a C string) like "%s".
// Integer conversions must match their argument as in printf ("%d" an int, "%ld" a long).
template <class... Args>
std::string format(std::string_view fmt, const Args&... args) {
    const std::string f(fmt);
    return detail::vformat(f.c_str(), detail::formatArg(args)...);
}

}  // namespace base
