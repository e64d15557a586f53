/*
 * Turns the label's text and attributes into one styled string, measures it through the label's
 * layout cache and rounds the result up to whole points. Setting either form of text overwrites
 * the other, so text() and displayedText() agree on the characters. sizeThatFits and
 * textRectForBounds both measure through measure.
 */
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/TextLayout.h"

namespace ui {
namespace {

// Whole points, as the platform sizes text, so that a frame set from it never wraps the text again.
gfx::Size measure(const Label& label, double maxWidth, int numberOfLines) {
    const gfx::Size size = label.textLayouts()
                               .layout(label.displayedText(), label.layoutDefaults(), maxWidth, numberOfLines)
                               .size();
    // For example 100.2 by 20.4 becomes 101 by 21.
    return {std::ceil(size.width), std::ceil(size.height)};
}

}  // namespace

// Labels take no touches by default.
Label::Label(const gfx::Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

void Label::setText(std::string text) {
    text_ = std::move(text);
    attributedText_.reset();
    setNeedsDisplay();
}

void Label::setAttributedText(std::optional<gfx::AttributedString> text) {
    attributedText_ = std::move(text);
    // Clearing styled text also clears the plain text.
    text_ = attributedText_ ? attributedText_->string() : std::string();
    setNeedsDisplay();
}

gfx::AttributedString Label::displayedText() const {
    gfx::TextAttributes base;
    base.font = font_;
    base.color = textColor_;
    gfx::ParagraphStyle style;
    style.alignment = alignment_;
    style.lineBreakMode = lineBreakMode_;
    base.paragraphStyle = style;
    // Plain text: one run carrying the font, colour, alignment and line break mode.
    if (!attributedText_) return gfx::AttributedString(text_, base);
    // The label's own values fill what the runs leave unset.
    std::vector<gfx::TextRun> runs;
    for (auto run : attributedText_->runs()) {
        if (!run.font) run.font = font_;
        if (!run.color) run.color = textColor_;
        if (!run.paragraphStyle) run.paragraphStyle = style;
        runs.push_back(std::move(run));
    }
    return gfx::AttributedString(std::move(runs));
}

void Label::setFont(const gfx::Font& font) {
    font_ = font;
    setNeedsDisplay();
}

// Negative counts become 0, which means as many lines as needed.
void Label::setNumberOfLines(int lines) { numberOfLines_ = std::max(0, lines); }

void Label::setContentInsets(const gfx::EdgeInsets& insets) {
    contentInsets_ = insets;
    setNeedsDisplay();
}

gfx::Rect Label::textRectForBounds(const gfx::Rect& bounds, int numberOfLines) const {
    const double width = std::max(0.0, bounds.width());
    const gfx::Size measured = measure(*this, width, numberOfLines);
    // The measured size is clamped to the bounds, and negative bounds to 0.
    const gfx::Rect text{bounds.origin.x, bounds.origin.y, std::min(measured.width, width),
                         std::min(measured.height, std::max(0.0, bounds.height()))};
    if (contentInsets_ == gfx::EdgeInsets{}) return text;
    // Insets grow the text's rectangle, which then starts at (left, top).
    const auto& in = contentInsets_;
    return {in.left, in.top, text.width() + in.left + in.right, text.height() + in.top + in.bottom};
}

gfx::Size Label::sizeThatFits(const gfx::Size& size) const {
    const auto& in = contentInsets_;
    // A single line never wraps; more lines wrap at the offered width.
    double maxWidth =
        numberOfLines_ == 1 || size.width <= 0 ? 0 : std::max(1.0, size.width - in.left - in.right);
    gfx::Size measured = measure(*this, maxWidth, numberOfLines_);
    return {measured.width + in.left + in.right, measured.height + in.top + in.bottom};
}

}  // namespace ui
