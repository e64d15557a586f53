#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Value.h"

namespace tvk {

// Blank-text test: true for nothing, for a value that is not text, and for text that is empty once
// white space (spaces, tabs and the other space separators such as U+3000) is trimmed from both
// ends. Line breaks are not white space here, so "\n" is not blank.
bool isEmptyString(const base::Value& value);
bool isEmptyString(const std::optional<std::string>& text);
bool isEmptyString(std::string_view text);
// Exact matches for plain text and literals, which would otherwise fit all three above.
bool isEmptyString(const std::string& text);
bool isEmptyString(const char* text);

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no surrogates, nothing
// above U+10FFFF.
bool isUTF8Text(std::string_view bytes);

// The amount short, without trailing zeros ("12.5", "3", "0.01"), exact to the fen ("12345.67",
// "1234567"); nothing for 0 or less and for an amount that is not a finite number. A float amount is
// taken exactly; a sum of two is worked out in double by the caller, where it cannot overflow.
std::optional<std::string> moneyStringFromValue(double amount);

// A mainland mobile number: exactly 11 ASCII digits beginning with 130-139, 147, 177, 150-153,
// 155-159, 180 or 185-189.
bool isPhoneNumber(const std::string& text);

// Nothing for 0; "%.2f KB" of count / 1000 up to 999999, "%.2f MB" of count / 1000000 above,
// both divided in single precision.
std::optional<std::string> byteStringForLength(uint64_t count);

}  // namespace tvk
