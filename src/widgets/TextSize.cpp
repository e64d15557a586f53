#include "widgets/TextSize.h"

#include <cmath>
#include <limits>

#include "platform/gfx/TextLayout.h"

namespace tvk {
namespace {

constexpr double kTallestMeasured = 20'000;

}  // namespace

gfx::Size mx_textSizeWithAttributes(const std::string& text, const gfx::TextAttributes& attributes,
                                    double width) {
    const double W = width > 0 ? width : std::numeric_limits<double>::infinity();
    const gfx::ParagraphStyle paragraph = attributes.paragraphStyle.value_or(gfx::ParagraphStyle());
    double widest = 0, height = 0;
    int rowsSoFar = 0;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        const std::string line =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const gfx::Size size = gfx::TextLayout(gfx::AttributedString(line, attributes)).size();
        // A line exactly as wide as W counts as two rows.
        const double rows = std::floor(size.width / W) + 1;
        if (size.height > 0) {
            // The spacing the label draws between its rows and before each later paragraph.
            if (rowsSoFar > 0) height += paragraph.lineSpacing + paragraph.paragraphSpacing;
            height += size.height * rows + paragraph.lineSpacing * (rows - 1);
            rowsSoFar += static_cast<int>(rows);
        }
        if (size.width > widest) widest = std::min(size.width, W);
        // Far past any screen: the rest could not be seen, and measuring it line by line could take
        // seconds.
        if (end == std::string::npos || height > kTallestMeasured) break;
        start = end + 1;
    }
    return {widest, height + 1};
}

}  // namespace tvk
