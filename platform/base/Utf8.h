#pragma once

#include <cstddef>
#include <string_view>

namespace base {

// One character read from UTF-8 text. A byte that starts no well-formed sequence (a stray
// continuation byte, an overlong form, a surrogate, a code point past U+10FFFF, a sequence cut
// off) reads as that one byte, not valid, so a walk always moves on.
struct Utf8Char {
    char32_t codePoint = 0;
    size_t length = 1;
    bool valid = false;
};

// The character starting at a byte offset inside the text.
Utf8Char decodeUtf8(std::string_view text, size_t offset);

// Whether the bytes are well-formed UTF-8 throughout.
bool isValidUtf8(std::string_view bytes);

// UTF-16 units of a UTF-8 text; a malformed byte counts as one unit.
size_t utf16Length(std::string_view utf8);
// The byte offset in a UTF-8 text where UTF-16 position `units` begins (clamped to the text;
// a position inside a surrogate pair moves to the end of that character).
size_t utf8OffsetForUtf16(std::string_view utf8, size_t units);

}  // namespace base
