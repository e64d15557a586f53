#include "widgets/TextSize.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "platform/gfx/TextLayout.h"

namespace tvk {
namespace {

// A line is measured in pieces of at most this many characters, well within what one line laid out
// without a width holds at any size text is set in: a long line is as wide as its pieces together.
constexpr size_t kMeasuredPiece = 512;

// Where the piece of the line that starts at `from` ends.
size_t pieceEnd(std::string_view line, size_t from) {
    size_t characters = 0;
    for (size_t i = from; i < line.size(); ++i) {
        if ((line[i] & 0xC0) != 0x80 && characters++ == kMeasuredPiece) return i;
    }
    return line.size();
}

gfx::Size oneLineSize(std::string_view line, const gfx::TextAttributes& attributes) {
    gfx::Size size;
    for (size_t from = 0; from < line.size();) {
        const size_t to = pieceEnd(line, from);
        const gfx::Size piece =
            gfx::TextLayout(gfx::AttributedString(std::string(line.substr(from, to - from)), attributes))
                .size();
        size.width += piece.width;
        size.height = std::max(size.height, piece.height);
        from = to;
    }
    return size;
}

}  // namespace

gfx::Size mx_textSizeWithAttributes(const std::string& whole, const gfx::TextAttributes& attributes,
                                    double width) {
    const double W = width > 0 ? width : std::numeric_limits<double>::infinity();
    const gfx::ParagraphStyle paragraph = attributes.paragraphStyle.value_or(gfx::ParagraphStyle());
    // What a label draws of the text, and no more.
    const std::string text = gfx::textLaidOutWhole(whole);
    double widest = 0, height = 0;
    int rowsSoFar = 0;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        const gfx::Size size = oneLineSize(
            std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start),
            attributes);
        // A line exactly as wide as W counts as two rows.
        const double rows = std::floor(size.width / W) + 1;
        if (size.height > 0) {
            // The spacing the label draws between its rows and before each later paragraph.
            if (rowsSoFar > 0) height += paragraph.lineSpacing + paragraph.paragraphSpacing;
            height += size.height * rows + paragraph.lineSpacing * (rows - 1);
            rowsSoFar += static_cast<int>(rows);
        }
        if (size.width > widest) widest = std::min(size.width, W);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {widest, height + 1};
}

}  // namespace tvk
