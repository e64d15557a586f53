#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/Value.h"

namespace tvk {

// What the article page asks of the article's web page, and how it reads the answers. Sizes are the
// texts "ff12", "ff14", "ff16" (small, middle, big), segment i of the size panel standing for 2i + 12.

inline constexpr const char* kArticleIdScript = "document.getElementById('aid').value";

// The size as one of the three; anything else stored reads as the middle size.
std::string knownFontSize(const std::string& fontSize);
// The page script that applies the size, built only from the three known sizes.
std::string changeFontSizeScript(const std::string& fontSize);
long segmentForFontSize(const std::string& fontSize);
// Segments outside the three are clamped.
std::string fontSizeForSegment(long segment);

// The article id the page reports: only a positive whole number (text of digits, or an integral number)
// counts; anything else is nothing.
std::optional<int32_t> articleIdFromScriptResult(const std::optional<base::Value>& result);

}  // namespace tvk
