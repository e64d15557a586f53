#include "core/util/StringUtils.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Format.h"
#include "platform/base/Utf8.h"

namespace tvk {

namespace {

// Tab and the Unicode space separators, in UTF-8.
constexpr std::string_view kWhiteSpace[] = {
    "\t",     " ",      "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004",
    "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u202F", "\u205F", "\u3000",
};

// The byte length of the white-space character that starts the text; 0 when it starts with another.
size_t leadingWhiteSpaceLength(std::string_view text) {
    for (std::string_view space : kWhiteSpace) {
        if (text.starts_with(space)) return space.size();
    }
    return 0;
}

}  // namespace

bool isUTF8Text(std::string_view bytes) { return base::isValidUtf8(bytes); }

bool isEmptyString(std::string_view text) {
    // Empty once trimmed from both ends means: nothing but white space.
    while (!text.empty()) {
        const size_t length = leadingWhiteSpaceLength(text);
        if (length == 0) return false;
        text.remove_prefix(length);
    }
    return true;
}

bool isEmptyString(const std::string& text) { return isEmptyString(std::string_view(text)); }

bool isEmptyString(const char* text) { return text == nullptr || isEmptyString(std::string_view(text)); }

bool isEmptyString(const std::optional<std::string>& text) {
    return !text || isEmptyString(std::string_view(*text));
}

bool isEmptyString(const base::Value& value) {
    const std::string* text = value.text();
    return text == nullptr || isEmptyString(std::string_view(*text));
}

std::optional<std::string> moneyStringFromValue(double value) {
    if (!(value > 0) || !std::isfinite(value)) return std::nullopt;
    // Six significant digits, as "%g" writes an amount, but never fewer decimals than the fen and never
    // in exponent form: from 10,000 up six digits would round fens, then whole yuan, away.
    const int decimals = std::max(2, 5 - static_cast<int>(std::floor(std::log10(value))));
    std::string text = base::format("%.*f", decimals, value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

bool isPhoneNumber(const std::string& text) {
    if (text.size() != 11) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    const int prefix = (text[0] - '0') * 100 + (text[1] - '0') * 10 + (text[2] - '0');
    return (prefix >= 130 && prefix <= 139) || prefix == 147 || prefix == 177 ||
           (prefix >= 150 && prefix <= 153) || (prefix >= 155 && prefix <= 159) || prefix == 180 ||
           (prefix >= 185 && prefix <= 189);
}

std::optional<std::string> byteStringForLength(uint64_t count) {
    if (count == 0) return std::nullopt;
    const float bytes = static_cast<float>(count);
    if (count <= 999999) return base::format("%.2f KB", static_cast<double>(bytes / 1000.0f));
    return base::format("%.2f MB", static_cast<double>(bytes / 1000000.0f));
}

}  // namespace tvk
