/*
 * Computes the frames of a flow layout, with sections stacked top to bottom along one running y.
 * Each section is a header, then inset lines of items, then a footer. Items fill a line from the
 * left until the next one would pass the width between the insets. A full line spreads its
 * leftover width evenly between its items, while a section's last line uses the given interitem
 * spacing. The total height goes out through an optional pointer.
 */
#include "platform/ui/CollectionViewFlowLayout.h"

#include <algorithm>

namespace ui {

std::vector<CollectionViewFlowLayout::Section> CollectionViewFlowLayout::layout(
    double width, const std::vector<SectionInput>& input, double lineSpacing, double interitemSpacing,
    double* contentHeight) {
    std::vector<Section> out;
    double y = 0;
    for (const SectionInput& in : input) {
        Section section;
        section.header = {0, y, width, in.headerHeight};
        y += in.headerHeight + in.inset.top;
        double available = width - in.inset.left - in.inset.right;
        size_t i = 0;
        bool firstLine = true;
        while (i < in.itemSizes.size()) {
            // Take as many items as fit on this line (at least one).
            size_t end = i;
            double used = 0;
            while (end < in.itemSizes.size()) {
                // Spacing is counted only between items. The first item of a line is taken even
                // when it is wider than the room, so no line is empty and the outer loop always
                // moves on.
                double next = used + (end > i ? interitemSpacing : 0) + in.itemSizes[end].width;
                // The small tolerance keeps an item that fits exactly, apart from rounding in the
                // sum, on this line.
                if (end > i && next > available + 1e-9) break;
                used = next;
                ++end;
            }
            size_t count = end - i;
            bool last = end == in.itemSizes.size();
            double itemsWidth = 0, lineHeight = 0;
            for (size_t k = i; k < end; ++k) {
                itemsWidth += in.itemSizes[k].width;
                lineHeight = std::max(lineHeight, in.itemSizes[k].height);
            }
            // Example: room 300 and three items 80 wide, not on the last line, give a spacing of
            // (300-240)/2 = 30, so the last item ends at the right inset. A lone item or the last
            // line keeps interitemSpacing.
            double spacing = (!last && count > 1) ? (available - itemsWidth) / (count - 1) : interitemSpacing;
            if (!firstLine) y += lineSpacing;
            double x = in.inset.left;
            for (size_t k = i; k < end; ++k) {
                const gfx::Size& size = in.itemSizes[k];
                // Items shorter than their line sit in its middle.
                section.items.push_back({x, y + (lineHeight - size.height) / 2, size.width, size.height});
                x += size.width + spacing;
            }
            y += lineHeight;
            firstLine = false;
            i = end;
        }
        y += in.inset.bottom;
        section.footer = {0, y, width, in.footerHeight};
        y += in.footerHeight;
        out.push_back(std::move(section));
    }
    if (contentHeight) *contentHeight = y;
    return out;
}

}  // namespace ui
