#pragma once

#include <string>
#include <vector>

#include "platform/base/Utf8.h"
#include "platform/gfx/TextIsolation.h"
#include "platform/gfx/TextLayout.h"

namespace testsupport {

// Each line of a layout as a reader meets it, left to right, without the direction controls and marks,
// which take no room.
inline std::vector<std::string> drawnLines(const gfx::TextLayout& layout) {
    std::vector<std::string> lines;
    for (const std::string& line : layout.visualLines()) {
        std::string drawn;
        for (size_t i = 0; i < line.size();) {
            const base::Utf8Char c = base::decodeUtf8(line, i);
            const bool control = c.valid && (gfx::isDirectionControl(c.codePoint) || c.codePoint == 0x200E ||
                                             c.codePoint == 0x200F);
            if (!control) drawn.append(line, i, c.length);
            i += c.length;
        }
        lines.push_back(std::move(drawn));
    }
    return lines;
}

// The layout's lines one after another, as a reader meets them.
inline std::string drawnText(const gfx::TextLayout& layout) {
    std::string text;
    for (const std::string& line : drawnLines(layout)) text += line;
    return text;
}

}  // namespace testsupport
