#include "platform/gfx/TextBoundaries.h"

#include <pango/pango.h>

#include <algorithm>
#include <optional>

#include "platform/base/Utf8.h"

namespace gfx {

std::vector<size_t> graphemeBoundaries(const std::string& utf8) {
    std::vector<size_t> bounds{0};
    if (utf8.empty()) return bounds;
    // Pango reads valid text only; a malformed byte stands as one character of its own.
    gchar* valid = g_utf8_make_valid(utf8.c_str(), gssize(utf8.size()));
    const bool same = std::string(valid) == utf8;
    if (!same) {
        g_free(valid);
        for (size_t i = 1; i <= utf8.size(); ++i) bounds.push_back(i);
        return bounds;
    }
    const glong chars = g_utf8_strlen(valid, -1);
    std::vector<PangoLogAttr> attrs(size_t(chars) + 1);
    pango_get_log_attrs(valid, int(utf8.size()), -1, pango_language_from_string("zh-cn"), attrs.data(),
                        int(attrs.size()));
    const gchar* p = valid;
    for (glong i = 1; i <= chars; ++i) {
        p = g_utf8_next_char(p);
        if (attrs[size_t(i)].is_cursor_position) bounds.push_back(size_t(p - valid));
    }
    g_free(valid);
    if (bounds.back() != utf8.size()) bounds.push_back(utf8.size());
    return bounds;
}

namespace {

// A long text is looked at only around an offset: at least this many bytes either side, ...
constexpr size_t kNear = 256;
// ... out to a character that surely starts a new one, looked for this much further.
constexpr size_t kSearch = 4096;

// Whether a whole character surely starts at byte `i`: printable ASCII and the common ideographs
// never join the character before them.
bool surelyStarts(const std::string& s, size_t i) {
    const base::Utf8Char c = base::decodeUtf8(s, i);
    return c.valid &&
           ((c.codePoint >= 0x20 && c.codePoint < 0x7F) || (c.codePoint >= 0x4E00 && c.codePoint <= 0x9FFF));
}

// The part of the text looked at around `offset`: all of a short text, else from and to characters
// that surely start one; nothing where no sure start is near (one character spread over kilobytes).
std::optional<std::pair<size_t, size_t>> partAround(const std::string& utf8, size_t offset) {
    if (utf8.size() <= 2 * (kNear + kSearch)) return std::pair<size_t, size_t>{0, utf8.size()};
    offset = std::min(offset, utf8.size());
    size_t start = offset > kNear ? offset - kNear : 0;
    const size_t startLimit = start > kSearch ? start - kSearch : 0;
    while (start > 0 && !surelyStarts(utf8, start)) {
        if (start == startLimit) return std::nullopt;
        --start;
    }
    size_t end = offset + kNear;
    const size_t endLimit = end + kSearch;
    while (end < utf8.size() && !surelyStarts(utf8, end)) {
        if (end == endLimit) return std::nullopt;
        ++end;
    }
    return std::pair<size_t, size_t>{start, std::min(end, utf8.size())};
}

// The boundaries of the text around `offset` (all of them for a short text).
std::optional<std::vector<size_t>> boundariesAround(const std::string& utf8, size_t offset) {
    const auto part = partAround(utf8, offset);
    if (!part) return std::nullopt;
    auto bounds = graphemeBoundaries(utf8.substr(part->first, part->second - part->first));
    for (auto& b : bounds) b += part->first;
    return bounds;
}

std::vector<size_t> boundariesNear(const std::string& utf8, size_t offset) {
    if (auto near = boundariesAround(utf8, offset)) return std::move(*near);
    return graphemeBoundaries(utf8);
}

}  // namespace

size_t previousGraphemeBoundary(const std::string& utf8, size_t offset) {
    const auto bounds = boundariesNear(utf8, offset);
    auto it = std::lower_bound(bounds.begin(), bounds.end(), std::min(offset, utf8.size()));
    return it == bounds.begin() ? 0 : *(it - 1);
}

size_t nextGraphemeBoundary(const std::string& utf8, size_t offset) {
    const auto bounds = boundariesNear(utf8, offset);
    auto it = std::upper_bound(bounds.begin(), bounds.end(), offset);
    return it == bounds.end() ? utf8.size() : *it;
}

size_t graphemeBoundaryAtOrBefore(const std::string& utf8, size_t offset) {
    const auto bounds = boundariesNear(utf8, offset);
    auto it = std::upper_bound(bounds.begin(), bounds.end(), offset);
    return it == bounds.begin() ? 0 : *(it - 1);
}

size_t graphemeCount(const std::string& utf8) { return graphemeBoundaries(utf8).size() - 1; }

std::pair<size_t, size_t> wordAround(const std::string& utf8, size_t offset) {
    offset = graphemeBoundaryAtOrBefore(utf8, std::min(offset, utf8.size()));
    const std::pair<size_t, size_t> alone{offset, nextGraphemeBoundary(utf8, offset)};
    const auto part = partAround(utf8, offset);
    if (offset == utf8.size() || !part) return alone;
    const std::string text = utf8.substr(part->first, part->second - part->first);
    if (!g_utf8_validate(text.c_str(), gssize(text.size()), nullptr)) return alone;
    const glong chars = g_utf8_strlen(text.c_str(), gssize(text.size()));
    std::vector<PangoLogAttr> attrs(size_t(chars) + 1);
    pango_get_log_attrs(text.c_str(), int(text.size()), -1, pango_language_from_string("zh-cn"), attrs.data(),
                        int(attrs.size()));
    // Byte offset of each character, and the character the offset starts.
    std::vector<size_t> at(size_t(chars) + 1, text.size());
    const gchar* p = text.c_str();
    size_t index = 0;
    for (glong i = 0; i < chars; ++i, p = g_utf8_next_char(p)) {
        at[size_t(i)] = size_t(p - text.c_str());
        if (at[size_t(i)] + part->first == offset) index = size_t(i);
    }
    // Inside a word: the last word start at or before the character, with no word end after it up to
    // the character, and the first word end after the character.
    size_t start = index;
    while (start > 0 && !attrs[start].is_word_start) --start;
    if (!attrs[start].is_word_start) return alone;
    for (size_t i = start + 1; i <= index; ++i) {
        if (attrs[i].is_word_end) return alone;
    }
    size_t end = index + 1;
    while (end < size_t(chars) && !attrs[end].is_word_end) ++end;
    if (!attrs[end].is_word_end) return alone;
    return {part->first + at[start], part->first + at[end]};
}

}  // namespace gfx
