/*
 * Decodes one sequence at a time by the lead byte's length and a narrowed range for the second
 * byte. The walkers step by each result's length, so a malformed byte moves them on by one. The
 * UTF-16 counters count a code point above U+FFFF as two units and any other character, malformed
 * bytes included, as one.
 */
#include "platform/base/Utf8.h"

namespace base {

Utf8Char decodeUtf8(std::string_view text, size_t offset) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[offset + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1, true};
    size_t length;
    char32_t code;
    // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F;
        // E0 requires a second byte of A0 to BF, so E0 80 80 (an overlong NUL) is refused. ED caps
        // it at 9F, which excludes U+D800 to U+DFFF.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {lead, 1, false};
    }
    // A sequence cut off by the end of the text reads as its lone lead byte.
    if (text.size() - offset < length) return {lead, 1, false};
    for (size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(k);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return {lead, 1, false};
        code = (code << 6) | (next & 0x3F);
    }
    return {code, length, true};
}

bool isValidUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const Utf8Char c = decodeUtf8(bytes, i);
        if (!c.valid) return false;
        i += c.length;
    }
    return true;
}

namespace {

size_t unitsOf(const Utf8Char& c) { return c.valid && c.codePoint > 0xFFFF ? 2 : 1; }

}  // namespace

size_t utf16Length(std::string_view utf8) {
    size_t units = 0;
    for (size_t i = 0; i < utf8.size();) {
        const Utf8Char c = decodeUtf8(utf8, i);
        i += c.length;
        units += unitsOf(c);
    }
    return units;
}

size_t utf8OffsetForUtf16(std::string_view utf8, size_t units) {
    size_t i = 0, seen = 0;
    while (i < utf8.size() && seen < units) {
        const Utf8Char c = decodeUtf8(utf8, i);
        i += c.length;
        seen += unitsOf(c);
    }
    // For "a😀b" and units 2, 'a' brings seen to 1 and the emoji to 3, so the result is 5, the end
    // of the emoji.
    return i;
}

}  // namespace base
