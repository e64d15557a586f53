/*
 * Checks the UTF-8 decoder one step at a time over well-formed and malformed input. Each step
 * reports a length of at least one, a code point and whether it was valid. isValidUtf8 and
 * utf16Length must agree with that step-by-step reading. A second case maps UTF-16 unit counts
 * back to byte offsets on character boundaries.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/Utf8.h"

namespace {

// Each text's characters as the decoder reads them, its validity and its UTF-16 length.
TEST(Utf8Test, ReadsWellFormedCharactersAndOneByteAtATimeOfAnythingElse) {
    // Each malformed case expects one U+FFFD per byte: overlong forms, encoded surrogates, values
    // past U+10FFFF and truncated sequences are all taken one byte at a time.
    struct Case {
        const char* what;
        std::string text;
        std::u32string codePoints;  // U+FFFD stands for a byte read as malformed
        size_t utf16;
    };
    const Case cases[] = {
        {"empty", "", U"", 0},
        {"ascii", "ab", U"ab", 2},
        {"two bytes", "\xC2\xA0", U"\u00A0", 1},
        {"three bytes", "中", U"中", 1},
        {"four bytes take a surrogate pair", "😀", U"😀", 2},
        {"largest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF", 2},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD", 2},
        {"overlong two-byte lead", "\xC1\xBF", U"\uFFFD\uFFFD", 2},
        {"overlong three bytes", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD", 3},
        {"overlong four bytes", "\xF0\x80\x80\xAF", U"\uFFFD\uFFFD\uFFFD\uFFFD", 4},
        {"high surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", 3},
        {"low surrogate", "\xED\xBF\xBF", U"\uFFFD\uFFFD\uFFFD", 3},
        {"last before surrogates", "\xED\x9F\xBF", U"\uD7FF", 1},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", 4},
        {"lead beyond F4", "\xF5\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", 4},
        {"stray continuation",
         "a\x80"
         "b",
         U"a\uFFFDb", 3},
        {"truncated at the end", "a\xE4\xB8", U"a\uFFFD\uFFFD", 3},
        {"truncated before ascii",
         "\xE4\xB8"
         "a",
         U"\uFFFD\uFFFDa", 3},
        {"truncated four bytes", "\xF0\x9F\x98", U"\uFFFD\uFFFD\uFFFD", 3},
        {"byte FF", "\xFF", U"\uFFFD", 1},
    };
    for (const auto& c : cases) {
        std::u32string read;
        bool valid = true;
        for (size_t i = 0; i < c.text.size();) {
            const base::Utf8Char ch = base::decodeUtf8(c.text, i);
            // A zero length would loop forever, so the case stops at the first one.
            ASSERT_GE(ch.length, 1u) << c.what;
            read += ch.valid ? ch.codePoint : U'\uFFFD';
            valid = valid && ch.valid;
            i += ch.length;
        }
        EXPECT_EQ(read, c.codePoints) << c.what;
        EXPECT_EQ(base::isValidUtf8(c.text), valid) << c.what;
        // A valid character counts one unit, or two above U+FFFF, and each malformed byte counts
        // one. So an encoded surrogate, three bytes, counts 3.
        EXPECT_EQ(base::utf16Length(c.text), c.utf16) << c.what;
    }
}

TEST(Utf8Test, Utf16PositionsMapToWholeCharacters) {
    const std::string text = "a中😀b";  // bytes 0, 1, 4, 8; units 0, 1, 2, 4
    struct Case {
        size_t units;
        size_t offset;
    };
    // Unit 3 falls inside the emoji's surrogate pair and rounds up to the end of that character,
    // byte 8. Counts past the end, such as 5 and 99, clamp to the text's 9 bytes.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 4}, {3, 8}, {4, 8}, {5, 9}, {99, 9}};
    for (const auto& c : cases) EXPECT_EQ(base::utf8OffsetForUtf16(text, c.units), c.offset) << c.units;
    // Each of the three malformed bytes is one unit, so one unit ends after the first byte.
    EXPECT_EQ(base::utf8OffsetForUtf16("\xED\xA0\x80", 1), 1u) << "a malformed byte is one unit";
}

}  // namespace
