#include "platform/ui/TextField.h"

#include <algorithm>
#include <cmath>

#include "platform/base/NotificationCenter.h"
#include "platform/gfx/TextBoundaries.h"
#include "platform/ui/render/DrawingSupport.h"

namespace ui {
namespace {

// Room kept past the caret so its bar shows whole at the edge.
constexpr double kCaretRoom = 2;
constexpr double kCaretWidth = 1.5;

}  // namespace

TextField::TextField(const gfx::Rect& frame) : Control(frame), clearButton_(Button::make()) {
    clearButton_->setHidden(true);
    clearButton_->addTarget(this, &TextField::clearTapped, ControlEventTouchUpInside);
    addSubview(clearButton_);
}

void TextField::setText(std::string text) {
    buffer_.set(std::move(text));
    setNeedsLayout();
    setNeedsDisplay();
}

void TextField::setAttributedPlaceholder(std::optional<gfx::AttributedString> p) {
    attributedPlaceholder_ = std::move(p);
    if (attributedPlaceholder_) placeholder_ = attributedPlaceholder_->string();
}

std::string TextField::shownText() const {
    if (text().empty()) return placeholder_;
    return secure_ ? bulletsFor(text()) : text();
}

void TextField::setLeftView(std::shared_ptr<View> view) {
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    if (leftView_) addSubview(leftView_);
    setNeedsLayout();
}

void TextField::setLeftViewMode(TextFieldViewMode mode) {
    leftViewMode_ = mode;
    setNeedsLayout();
}

void TextField::setRightView(std::shared_ptr<View> view) {
    if (rightView_) rightView_->removeFromSuperview();
    rightView_ = std::move(view);
    if (rightView_) addSubview(rightView_);
    setNeedsLayout();
}

void TextField::setRightViewMode(TextFieldViewMode mode) {
    rightViewMode_ = mode;
    setNeedsLayout();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
    clearButtonMode_ = mode;
    setNeedsLayout();
}

bool TextField::shows(TextFieldViewMode mode) const {
    switch (mode) {
        case TextFieldViewMode::Never:
            return false;
        case TextFieldViewMode::WhileEditing:
            return isEditing();
        case TextFieldViewMode::UnlessEditing:
            return !isEditing();
        case TextFieldViewMode::Always:
            return true;
    }
    return false;
}

void TextField::layoutSubviews() {
    const gfx::Rect b = bounds();
    if (leftView_) {
        leftView_->setHidden(!shows(leftViewMode_));
        gfx::Rect f = leftView_->frame();
        leftView_->setFrame({0, (b.height() - f.height()) / 2, f.width(), f.height()});
    }
    bool clearShown = shows(clearButtonMode_) && hasText();
    clearButton_->setHidden(!clearShown);
    double right = b.width();
    if (clearShown) {
        clearButton_->setFrame({right - b.height(), 0, b.height(), b.height()});
        right -= b.height();
    }
    if (rightView_) {
        rightView_->setHidden(!shows(rightViewMode_) || clearShown);
        gfx::Rect f = rightView_->frame();
        rightView_->setFrame({right - f.width(), (b.height() - f.height()) / 2, f.width(), f.height()});
    }
    keepCaretInView();
}

gfx::Rect TextField::textRect() const {
    const gfx::Rect b = bounds();
    double left = borderStyle_ == TextBorderStyle::None ? 0 : 7;
    double right = b.width() - left;
    auto shown = [this](const View* v) { return v && !v->isHidden() && v->superview() == this; };
    if (shown(leftView_.get())) left = std::max(left, leftView_->frame().maxX());
    for (const View* v :
         {static_cast<const View*>(clearButton_.get()), static_cast<const View*>(rightView_.get())}) {
        if (shown(v)) right = std::min(right, v->frame().minX());
    }
    return {b.minX() + left, b.minY(), std::max(0.0, right - left), b.height()};
}

double TextField::shownWidthTo(size_t offset) const {
    const std::string prefix = text().substr(0, std::min(offset, text().size()));
    return render::textLineSize(secure_ ? bulletsFor(prefix) : prefix, font_).width;
}

double TextField::textOriginX() const {
    const gfx::Rect rect = textRect();
    const double full = shownWidthTo(text().size());
    if (scroll_ > 0 || full > rect.width()) return rect.minX() - scroll_;
    switch (alignment_) {
        case gfx::TextAlignment::Center:
            return rect.minX() + (rect.width() - full) / 2;
        case gfx::TextAlignment::Right:
            return rect.maxX() - full;
        default:
            return rect.minX();
    }
}

void TextField::keepCaretInView() {
    const double room = std::max(1.0, textRect().width() - kCaretRoom);
    const double full = shownWidthTo(text().size());
    if (!isEditing() || full <= room) {
        scroll_ = 0;
        return;
    }
    const double caret = shownWidthTo(buffer_.caret());
    scroll_ = std::clamp(scroll_, caret - room, caret);
    scroll_ = std::clamp(scroll_, 0.0, full - room);
}

gfx::Rect TextField::caretRect() const {
    const double lineHeight = font_.pointSize * 1.2;
    return {textOriginX() + shownWidthTo(buffer_.caret()) - kCaretWidth / 2, bounds().midY() - lineHeight / 2,
            kCaretWidth, lineHeight};
}

size_t TextField::offsetAt(const gfx::Point& point) const {
    const double x = point.x - textOriginX();
    size_t nearest = 0;
    double distance = std::abs(x);
    for (size_t boundary : gfx::graphemeBoundaries(text())) {
        const double d = std::abs(shownWidthTo(boundary) - x);
        if (d > distance) break;  // widths only grow along the text
        nearest = boundary;
        distance = d;
    }
    return nearest;
}

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!isEnabled() || !window()) return false;
    if (shouldBeginEditing && !shouldBeginEditing(*this)) return false;
    if (!Control::becomeFirstResponder()) return false;
    if (clearsOnBeginEditing_) buffer_.set("");
    setNeedsLayout();
    if (didBeginEditing) didBeginEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidBegin);
    base::NotificationCenter::defaultCenter().post(kTextDidBeginEditingNotification, this);
    return true;
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (shouldEndEditing && !shouldEndEditing(*this)) return false;
    if (!Control::resignFirstResponder()) return false;
    buffer_.unmark();
    setNeedsLayout();
    if (didEndEditing) didEndEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    base::NotificationCenter::defaultCenter().post(kTextDidEndEditingNotification, this);
    return true;
}

void TextField::touchesEnded(const Touches& touches) {
    if (touches.empty()) return Control::touchesEnded(touches);
    const gfx::Point at = touches.front()->locationInView(this);
    const bool inside = isEnabled() && pointInside(at);
    const bool wasEditing = isFirstResponder();
    Control::touchesEnded(touches);
    if (!inside) return;
    if (!wasEditing) {
        becomeFirstResponder();
    } else if (isFirstResponder()) {
        setSelectedRange({offsetAt(at), 0});
    }
}

void TextField::textDidChange() {
    setNeedsLayout();
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventEditingChanged);
    base::NotificationCenter::defaultCenter().post(kTextDidChangeNotification, this);
}

void TextField::selectionDidChange() {
    setNeedsLayout();
    setNeedsDisplay();
}

bool TextField::allowsChange(TextRange range, const std::string& replacement) {
    return !shouldChangeCharacters || shouldChangeCharacters(*this, range, replacement);
}

void TextField::insertReturn() {
    auto keep = weak_from_this().lock();  // an action may close the field's screen
    if (shouldReturn && !shouldReturn(*this)) return;
    sendActionsForControlEvents(ControlEventPrimaryActionTriggered);
    bool endsEditing = actionCount(ControlEventEditingDidEndOnExit) > 0;
    sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
    if (endsEditing) resignFirstResponder();
}

void TextField::clearTapped() {
    if (shouldClear && !shouldClear(*this)) return;
    if (!hasText()) return;
    buffer_.set("");
    textDidChange();
}

}  // namespace ui
