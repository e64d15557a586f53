#pragma once

#include <string>
#include <utility>
#include <vector>

namespace gfx {

// Where a caret may stand in UTF-8 text: between whole user-perceived characters (a flag, an emoji
// with its modifiers, a letter with its accents), as Pango finds them. Byte offsets, 0 and the
// text's size included.
std::vector<size_t> graphemeBoundaries(const std::string& utf8);
// The nearest boundary before the offset (0 at the start) and after it (the size at the end). These
// look at a long text only around the offset, so that editing a megabyte stays quick.
size_t previousGraphemeBoundary(const std::string& utf8, size_t offset);
size_t nextGraphemeBoundary(const std::string& utf8, size_t offset);
// The boundary at or before the offset.
size_t graphemeBoundaryAtOrBefore(const std::string& utf8, size_t offset);
size_t graphemeCount(const std::string& utf8);
// The word the character at the offset belongs to, as Pango finds words (byte offsets, start and
// end); where that character is no word's (a space, a comma), the character alone. Empty at the end.
std::pair<size_t, size_t> wordAround(const std::string& utf8, size_t offset);

}  // namespace gfx
