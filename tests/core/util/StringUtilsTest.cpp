/*
 * Checks text helpers: blank-text detection across several input kinds, money and byte-count
 * formatting, and mobile number matching. Every blank case runs through the C string, std::string,
 * optional and Value overloads, so all four must agree. The formatting helpers return an empty
 * optional when there is nothing to show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/util/StringUtils.h"
#include "tests/support/TestEnvironment.h"

namespace tvk {
namespace {

class StringUtilsTest : public testsupport::TestEnvironment {};

TEST_F(StringUtilsTest, BlankTextHoldsOnlySpacesAndTabsNotLineBreaks) {
    struct Case {
        const char* text;
        bool empty;
    };
    // Blank means made only of spaces, tabs and Unicode space separators. A line break, a
    // zero-width space or a truncated multi-byte sequence makes the text non-blank.
    const Case cases[] = {
        {"", true},
        {" \t  \t", true},
        {"\u3000", true},                           // ideographic space
        {"\u3000 \u00A0\u2003\u202F\u205F", true},  // other space separators
        {"\n", false},
        {" \r\n ", false},
        {" a ", false},
        {"\u3000文\u3000", false},
        {"\u200B", false},    // zero-width space is not a space separator
        {"\xE3\x80", false},  // a cut-off ideographic space is not blank
    };
    // All four overloads receive the same text and must give the same answer.
    for (const auto& c : cases) {
        EXPECT_EQ(isEmptyString(c.text), c.empty) << '"' << c.text << '"';
        EXPECT_EQ(isEmptyString(std::string(c.text)), c.empty) << '"' << c.text << '"';
        EXPECT_EQ(isEmptyString(std::optional<std::string>(c.text)), c.empty) << '"' << c.text << '"';
        EXPECT_EQ(isEmptyString(base::Value(c.text)), c.empty) << '"' << c.text << '"';
    }
}

// Absent values and Values holding no text (a number, bytes or an array) count as blank rather
// than as errors.
TEST_F(StringUtilsTest, NothingAndNonTextAreBlank) {
    EXPECT_TRUE(isEmptyString(std::nullopt));
    EXPECT_TRUE(isEmptyString(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(isEmptyString(base::Value()));
    EXPECT_TRUE(isEmptyString(base::Value(12)));
    EXPECT_TRUE(isEmptyString(base::Value::bytes("abc")));
    EXPECT_TRUE(isEmptyString(base::Value(base::ValueArray{"abc"})));
}

TEST_F(StringUtilsTest, MoneyTextIsShortAndExactToTheFen) {
    struct Case {
        float amount;
        std::optional<std::string> text;
    };
    // The cases expect the shortest decimal text of each float, with no trailing zeros and never
    // in exponent form. For example, 0.125f keeps three decimals while 3.0f shows no decimal
    // point. Zero, negative, NaN and infinite amounts give nothing.
    const Case cases[] = {
        {12.5f, "12.5"},
        {3.0f, "3"},
        {0.01f, "0.01"},  // not 0.00999999978 although single precision cannot hold it exactly
        {0.3f, "0.3"},
        {86.5f, "86.5"},
        {0.125f, "0.125"},
        {9999.99f, "9999.99"},
        // From 10,000 up six significant digits would lose fens, then whole yuan.
        {10000.0f, "10000"},
        {12345.67f, "12345.67"},
        {99999.99f, "99999.99"},
        {999999.0f, "999999"},
        {1234567.0f, "1234567"},
        {0.00001f, "0.00001"},  // never in exponent form
        {0.0f, std::nullopt},
        {-2.0f, std::nullopt},
        {std::numeric_limits<float>::quiet_NaN(), std::nullopt},
        {std::numeric_limits<float>::infinity(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(moneyStringFromValue(c.amount), c.text) << c.amount;
}

TEST_F(StringUtilsTest, PhoneNumbers) {
    struct Case {
        const char* text;
        bool valid;
    };
    // Only eleven plain ASCII digits with one of the prefixes listed as valid pass. The failing
    // 154, 181, 184, 146, 176 and 129 show that the third digit is checked, not just the first
    // two. Wrong length, separators, spaces, a country code and full-width digits all fail.
    const Case cases[] = {
        {"13012345678", true},
        {"13912345678", true},
        {"14712345678", true},
        {"17712345678", true},
        {"15012345678", true},
        {"15312345678", true},
        {"15512345678", true},
        {"15912345678", true},
        {"18012345678", true},
        {"18512345678", true},
        {"18912345678", true},
        {"15412345678", false},
        {"18112345678", false},
        {"18412345678", false},
        {"14612345678", false},
        {"17612345678", false},
        {"12912345678", false},
        {"1381234567", false},
        {"138123456789", false},
        {"13,12345678", false},
        {"1381234567a", false},
        {" 13812345678", false},
        {"+8613812345678", false},
        {"", false},
        {"１３８１２３４５６７８", false},  // full-width digits
    };
    for (const auto& c : cases) EXPECT_EQ(isPhoneNumber(c.text), c.valid) << c.text;
}

TEST_F(StringUtilsTest, ByteCountTexts) {
    struct Case {
        uint64_t count;
        std::optional<std::string> text;
    };
    // Below 1,000,000 the count shows as kilobytes of 1000 bytes with two decimals, and from
    // 1,000,000 up as megabytes: 1536 gives 1.536, shown as 1.54. The unit is chosen before
    // rounding, so 999999 gives 999.999, shown as 1000.00 KB. Zero gives nothing.
    const Case cases[] = {
        {0, std::nullopt},
        {1, "0.00 KB"},
        {5, "0.00 KB"},  // 0.005 rounds down in single precision
        {1536, "1.54 KB"},
        {999999, "1000.00 KB"},
        {1000000, "1.00 MB"},
        {1065000, "1.07 MB"},  // and 1.065 rounds up
        {UINT64_MAX, "18446744027136.00 MB"},
    };
    for (const auto& c : cases) EXPECT_EQ(byteStringForLength(c.count), c.text) << c.count;
}

}  // namespace
}  // namespace tvk
