#include "platform/ui/TextField.h"

#include "platform/base/NotificationCenter.h"

namespace ui {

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
    bool inside = isEnabled() && !touches.empty() && pointInside(touches.front()->locationInView(this));
    Control::touchesEnded(touches);
    if (inside && !isFirstResponder()) becomeFirstResponder();
}

void TextField::textDidChange() {
    setNeedsLayout();
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventEditingChanged);
    base::NotificationCenter::defaultCenter().post(kTextDidChangeNotification, this);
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
