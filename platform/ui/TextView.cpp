/*
 * Keeps the plain edit buffer and an optional styled copy of it in step. Focus changes go through
 * the delegate callbacks and post begin-editing and end-editing notifications. Each edit drops the
 * styled copy and posts a change notification, and the text is measured for sizing.
 */
#include "platform/ui/TextView.h"

#include <algorithm>
#include <cmath>

#include "platform/base/NotificationCenter.h"
#include "platform/gfx/TextLayout.h"

namespace ui {

void TextView::setText(std::string text) {
    buffer_.set(std::move(text));
    // Plain text drops the styled copy, so displayedText builds the text from the font, colour and
    // alignment again.
    attributedText_.reset();
    setNeedsDisplay();
}

void TextView::setAttributedText(std::optional<gfx::AttributedString> text) {
    attributedText_ = std::move(text);
    // The buffer holds the styled text's characters, and nullopt empties it.
    buffer_.set(attributedText_ ? attributedText_->string() : std::string());
    setNeedsDisplay();
}

gfx::AttributedString TextView::displayedText() const {
    // Set styled text wins over font_, textColor_ and alignment_.
    if (attributedText_) return *attributedText_;
    gfx::TextAttributes attributes;
    attributes.font = font_;
    attributes.color = textColor_;
    gfx::ParagraphStyle style;
    style.alignment = alignment_;
    attributes.paragraphStyle = style;
    return gfx::AttributedString(text(), attributes);
}

void TextView::setEditable(bool editable) {
    editable_ = editable;
    // Making the view read-only also asks it to give up the focus.
    if (!editable) resignFirstResponder();
}

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!editable_ || !window()) return false;
    // The delegate is asked before the focus moves, so a refusal leaves the focus unchanged.
    // didBeginEditing and the notification come only after View accepts the focus.
    if (shouldBeginEditing && !shouldBeginEditing(*this)) return false;
    if (!View::becomeFirstResponder()) return false;
    if (didBeginEditing) didBeginEditing(*this);
    base::NotificationCenter::defaultCenter().post(kTextDidBeginEditingNotification, this);
    return true;
}

bool TextView::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (shouldEndEditing && !shouldEndEditing(*this)) return false;
    if (!View::resignFirstResponder()) return false;
    // Marked input is unmarked before didEndEditing runs and before the notification goes out.
    buffer_.unmark();
    if (didEndEditing) didEndEditing(*this);
    base::NotificationCenter::defaultCenter().post(kTextDidEndEditingNotification, this);
    return true;
}

void TextView::touchesEnded(const Touches& touches) {
    // The first tap on an editable view that is not focused only focuses it and goes no further;
    // later taps pass on to View.
    if (editable_ && !isFirstResponder()) {
        becomeFirstResponder();
        return;
    }
    View::touchesEnded(touches);
}

void TextView::textDidChange() {
    // An edit makes the styled copy stale, so it is dropped and the text is drawn from the buffer
    // with font_, textColor_ and alignment_.
    attributedText_.reset();
    setNeedsDisplay();
    if (didChange) didChange(*this);
    base::NotificationCenter::defaultCenter().post(kTextDidChangeNotification, this);
}

bool TextView::allowsChange(TextRange range, const std::string& replacement) {
    return !shouldChangeText || shouldChangeText(*this, range, replacement);
}

gfx::Size TextView::sizeThatFits(const gfx::Size& size) const {
    // The offered width less the left and right insets, and at least 1; a width of 0 lays the text
    // out unbounded. For example, an offer 320 wide with insets of 5 on each side lays the text
    // out 310 wide and still returns a width of 320.
    double width = size.width > 0 ? std::max(1.0, size.width - inset_.left - inset_.right) : 0;
    const gfx::Size text = gfx::TextLayout(displayedText(), {}, width).size();
    return {size.width > 0 ? size.width : std::ceil(text.width) + inset_.left + inset_.right,
            std::ceil(text.height) + inset_.top + inset_.bottom};
}

}  // namespace ui
