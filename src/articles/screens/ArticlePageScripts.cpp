/*
 * Helpers that turn a stored text size into the page script and the size-panel segment, and that
 * read the article id the page's script returns, refusing anything but a positive id that fits in
 * int32_t.
 */
#include "articles/screens/ArticlePageScripts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tvk {

std::string knownFontSize(const std::string& fontSize) {
    if (fontSize == "ff12" || fontSize == "ff14" || fontSize == "ff16") return fontSize;
    return "ff14";
}

std::string changeFontSizeScript(const std::string& fontSize) {
    const std::string size = knownFontSize(fontSize);
    const char* element = size == "ff12" ? "btnsmall" : size == "ff16" ? "btnbig" : "btnmiddl";
    return std::string("changeFrontSize(document.getElementById(\"") + element + "\"), '" + size + "')";
}

long segmentForFontSize(const std::string& fontSize) {
    const std::string size = knownFontSize(fontSize);
    // Skips the "ff" prefix: "ff16" gives (16 - 12) / 2 = 2 and "ff12" gives 0. knownFontSize
    // guarantees that the digits are there.
    return (std::stol(size.substr(2)) - 12) / 2;
}

std::string fontSizeForSegment(long segment) {
    return "ff" + std::to_string(2 * std::clamp(segment, 0L, 2L) + 12);
}

std::optional<int32_t> articleIdFromScriptResult(const std::optional<base::Value>& result) {
    if (!result) return std::nullopt;
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    if (const std::string* text = result->text()) {
        // At most ten digits keeps std::stoll in range. "2147483648" still passes here, and the
        // bound below refuses it.
        if (text->empty() || text->size() > 10) return std::nullopt;
        if (!std::all_of(text->begin(), text->end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        const int64_t id = std::stoll(*text);
        if (id < 1 || id > kMax) return std::nullopt;
        return static_cast<int32_t>(id);
    }
    if (auto number = result->numberValue()) {
        // Non-finite, fractional (3.5) or out-of-range numbers give nothing, so the cast below
        // never sees a value outside int32_t.
        if (!std::isfinite(*number) || std::floor(*number) != *number || *number < 1 ||
            *number > static_cast<double>(kMax)) {
            return std::nullopt;
        }
        return static_cast<int32_t>(*number);
    }
    return std::nullopt;
}

}  // namespace tvk
