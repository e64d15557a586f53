/*
 * Two ways to fit a label to its text. The first resizes the frame, and a height constraint, to
 * the wrapped text. The second keeps the frame and caps the number of lines instead.
 */
#include "widgets/LabelSizing.h"

#include <algorithm>

#include "platform/gfx/TextLayout.h"
#include "platform/ui/LayoutConstraint.h"
#include "widgets/TextSize.h"

namespace tvk {

void mx_sizeToFitWithTextWidth(ui::Label& label, double width, std::optional<double> minHeight) {
    const gfx::AttributedString text = label.displayedText();
    if (text.empty()) return;
    const gfx::Rect frame = label.frame();
    const double w = width > 0 ? width : frame.width();
    // The text is measured with the attributes of its first character at width w.
    double h = mx_textSizeWithAttributes(text.string(), text.attributesAt(0), w).height;
    if (minHeight) h = std::max(h, *minHeight);
    // Only the first height constraint found is changed.
    for (auto& constraint : label.constraints()) {
        if (constraint->attribute() == ui::LayoutConstraint::Attribute::Height) {
            constraint->setConstant(h);
            break;
        }
    }
    label.setFrame({frame.origin.x, frame.origin.y, w, h});
}

gfx::Size showLinesThatFit(ui::Label& label, double width, double height) {
    label.setNumberOfLines(0);
    const gfx::Size whole = label.sizeThatFits({width, 0});
    if (whole.height <= height) return whole;
    const double line = gfx::fontMetrics(label.font()).lineHeight;
    // Lines that fit, at least one: a height of 50 with a line height of 17 gives int(2.94) = 2
    // lines.
    label.setNumberOfLines(std::max(1, int(height / line)));
    return label.sizeThatFits({width, 0});
}

}  // namespace tvk
