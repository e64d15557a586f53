/*
 * Turns text of six hex digits into an opaque Color and formats a Color back as "#RRGGBBAA".
 * Parsing trims white space, upper-cases the text, strips the prefixes, checks that six characters
 * remain, then reads them as three pairs.
 */
#include "platform/gfx/Color.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace gfx {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Only upper-case letters count: fromHexString upper-cases the text before any pair is read.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value of the leading hex digits of a pair; 0 when it starts with anything else.
int readPair(std::string_view pair) {
    int value = 0;
    for (char c : pair) {
        int d = hexDigit(c);
        if (d < 0) break;
        value = value * 16 + d;
    }
    return value;
}

}  // namespace

std::optional<Color> Color::fromHexString(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    std::string s(text);
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Checked before the prefixes go, then again after: "#80FF00" has seven characters, and six
    // remain once "#" is erased.
    if (s.size() < 6) return std::nullopt;
    if (s.starts_with("0X")) s.erase(0, 2);
    if (s.starts_with("#")) s.erase(0, 1);
    if (s.size() != 6) return std::nullopt;
    std::string_view v(s);
    return Color::rgb255(readPair(v.substr(0, 2)), readPair(v.substr(2, 2)), readPair(v.substr(4, 2)));
}

std::string Color::description() const {
    // Clamped to 0..1 and rounded, so 0.5 gives 127.5, which rounds to 128 and prints as "80".
    auto byte = [](double c) { return static_cast<int>(std::lround(std::clamp(c, 0.0, 1.0) * 255)); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(r), byte(g), byte(b), byte(a));
    return buf;
}

}  // namespace gfx
