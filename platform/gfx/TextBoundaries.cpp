#include "platform/gfx/TextBoundaries.h"

#include <pango/pango.h>

#include <algorithm>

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

size_t previousGraphemeBoundary(const std::string& utf8, size_t offset) {
    const auto bounds = graphemeBoundaries(utf8);
    auto it = std::lower_bound(bounds.begin(), bounds.end(), std::min(offset, utf8.size()));
    return it == bounds.begin() ? 0 : *(it - 1);
}

size_t nextGraphemeBoundary(const std::string& utf8, size_t offset) {
    const auto bounds = graphemeBoundaries(utf8);
    auto it = std::upper_bound(bounds.begin(), bounds.end(), offset);
    return it == bounds.end() ? utf8.size() : *it;
}

size_t graphemeBoundaryAtOrBefore(const std::string& utf8, size_t offset) {
    const auto bounds = graphemeBoundaries(utf8);
    auto it = std::upper_bound(bounds.begin(), bounds.end(), offset);
    return it == bounds.begin() ? 0 : *(it - 1);
}

size_t graphemeCount(const std::string& utf8) { return graphemeBoundaries(utf8).size() - 1; }

}  // namespace gfx
