/*
 * Measures styled text with the measurer that setTextMeasurer installs or, while none is
 * installed, with a rough estimate from font sizes. measureText answers empty text with a zero
 * size itself, so neither path ever sees it.
 */
#include "platform/ui/TextMeasurer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ui {
namespace {

// A function-local static holds the measurer, so it exists from first use; an empty std::function
// stands for no measurer installed.
TextMeasurer& installed() {
    static TextMeasurer measurer;
    return measurer;
}

// Byte length of the UTF-8 character starting with `lead`.
size_t charLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xe) return 3;
    if ((lead >> 3) == 0x1e) return 4;
    // Continuation bytes and invalid lead bytes count as one byte, so the scan always moves
    // forward.
    return 1;
}

// Walks each run one character at a time and keeps a width and a height per line. A newline, or a
// character that would overflow maxWidth, starts a new line whose height includes that run's line
// spacing.
gfx::Size estimate(const gfx::AttributedString& text, double maxWidth, int numberOfLines) {
    std::vector<double> lineWidths{0};
    std::vector<double> lineHeights{0};
    for (const auto& run : text.runs()) {
        const gfx::Font font = run.font.value_or(gfx::Font{});
        double spacing = run.paragraphStyle ? run.paragraphStyle->lineSpacing : 0;
        double lineHeight = std::ceil(font.pointSize * 1.2);
        const std::string& s = run.text;
        for (size_t i = 0; i < s.size();) {
            unsigned char lead = static_cast<unsigned char>(s[i]);
            // Clamped so that a character cut short at the end of a run does not step past the
            // run's end.
            size_t len = std::min(charLength(lead), s.size() - i);
            i += len;
            // A line is as tall as the tallest run that puts a character on it, newlines included.
            lineHeights.back() = std::max(lineHeights.back(), lineHeight);
            if (lead == '\n') {
                lineWidths.push_back(0);
                lineHeights.push_back(lineHeight + spacing);
                continue;
            }
            // For a 10-point font this gives 5 for each single-byte character and 10 for each
            // longer one.
            double w = font.pointSize * (len == 1 ? 0.5 : 1.0);
            // With maxWidth 20 and a 10-point font, four ASCII characters fill the line to 20, and
            // the fifth starts a new line. A line is never broken while it is still empty, so a
            // character wider than maxWidth still gets a line.
            if (maxWidth > 0 && lineWidths.back() + w > maxWidth && lineWidths.back() > 0) {
                lineWidths.push_back(0);
                lineHeights.push_back(lineHeight + spacing);
            }
            lineWidths.back() += w;
        }
    }
    size_t lines = lineWidths.size();
    if (numberOfLines > 0) lines = std::min(lines, size_t(numberOfLines));
    double width = 0, height = 0;
    for (size_t i = 0; i < lines; ++i) {
        width = std::max(width, lineWidths[i]);
        height += lineHeights[i];
    }
    if (maxWidth > 0) width = std::min(width, maxWidth);
    return {std::ceil(width), std::ceil(height)};
}

}  // namespace

void setTextMeasurer(TextMeasurer measurer) { installed() = std::move(measurer); }

gfx::Size measureText(const gfx::AttributedString& text, double maxWidth, int numberOfLines) {
    if (text.empty()) return {0, 0};
    if (installed()) return installed()(text, maxWidth, numberOfLines);
    return estimate(text, maxWidth, numberOfLines);
}

}  // namespace ui
