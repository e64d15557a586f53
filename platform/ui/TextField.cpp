/*
 * Edits one line of text held in a TextBuffer, with optional side views and a clear button laid
 * out around it. Long text is measured only inside a window of characters starting at shownFrom_,
 * and scroll_ shifts that window left. keepCaretInView, run from each layout, moves both so the
 * caret shows. Touches go through press_: on a focused field a press selects at once, while on an
 * unfocused one a lift focuses it and a drag past the tap slop focuses and then selects. A
 * repeating timer grows the selection while the pointer stays past the text area.
 */
#include "platform/ui/TextField.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/base/NotificationCenter.h"
#include "platform/gfx/TextBoundaries.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/render/DrawingSupport.h"

namespace ui {
namespace {

// Room kept past the caret so its bar shows whole at the edge.
constexpr double kCaretRoom = 2;
constexpr double kCaretWidth = 1.5;
// A long text is laid out only in a window of this many characters around what shows, several times
// the widest field: a megabyte laid out whole took seconds for each click. The window moves when
// the caret comes within a quarter of it of either end.
constexpr size_t kWindowCharacters = 512;
// While a selecting pointer is held past an edge, the selection grows this often, by a character and
// one more for each this many points further out.
constexpr base::TimeInterval kEdgeScrollInterval = 0.05;
constexpr double kEdgeScrollStep = 10;

// A UTF-8 byte starts a code point unless its top two bits are 10, which mark a continuation byte.
bool startsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// The byte offset `n` characters after `from` (the size at most), or before it (0 at least).
size_t forwardCharacters(const std::string& s, size_t from, size_t n) {
    // Counts code points, not graphemes, so the result can land inside a flag or accented letter;
    // windowEnd and keepCaretInView snap it where an offset must be a boundary.
    size_t i = std::min(from, s.size());
    while (i < s.size() && n > 0) {
        ++i;
        while (i < s.size() && !startsCharacter(s[i])) ++i;
        --n;
    }
    return i;
}

size_t backwardCharacters(const std::string& s, size_t from, size_t n) {
    size_t i = std::min(from, s.size());
    while (i > 0 && n > 0) {
        --i;
        while (i > 0 && !startsCharacter(s[i])) --i;
        --n;
    }
    return i;
}

}  // namespace

// The clear button starts hidden. layoutSubviews shows it by clearButtonMode_ and whether there is
// text, and a tap on it goes to clearTapped.
TextField::TextField(const gfx::Rect& frame) : Control(frame), clearButton_(Button::make()) {
    clearButton_->setHidden(true);
    clearButton_->addTarget(this, &TextField::clearTapped, ControlEventTouchUpInside);
    addSubview(clearButton_);
}

void TextField::setText(std::string text) {
    buffer_.set(std::move(text));
    shownFrom_ = 0;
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
    // The clear button takes a square as tall as the field at its right edge. The right view sits
    // left of that square and is hidden while the clear button shows.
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
    // A side view counts only while shown and still a subview of this field. Example: a bordered
    // 200-wide field with its clear button at x 170 gives x 7 and width 163.
    auto shown = [this](const View* v) { return v && !v->isHidden() && v->superview() == this; };
    if (shown(leftView_.get())) left = std::max(left, leftView_->frame().maxX());
    for (const View* v :
         {static_cast<const View*>(clearButton_.get()), static_cast<const View*>(rightView_.get())}) {
        if (shown(v)) right = std::min(right, v->frame().minX());
    }
    return {b.minX() + left, b.minY(), std::max(0.0, right - left), b.height()};
}

size_t TextField::windowStart() const {
    // Edits may have moved the text under the window's start since the last layout.
    return shownFrom_ == 0 ? 0 : gfx::graphemeBoundaryAtOrBefore(text(), std::min(shownFrom_, text().size()));
}

size_t TextField::windowEnd() const {
    const size_t end = forwardCharacters(text(), windowStart(), kWindowCharacters);
    // An end short of the text is snapped down so the window never splits a character; at the
    // text's end it stays as it is.
    return end == text().size() ? end : gfx::graphemeBoundaryAtOrBefore(text(), end);
}

std::string TextField::windowText() const {
    const size_t from = windowStart();
    const std::string part = text().substr(from, windowEnd() - from);
    return secure_ ? bulletsFor(part) : part;
}

double TextField::shownWidthTo(size_t offset) const {
    const size_t from = windowStart();
    // Offsets outside the window are clamped to it, so anything before the window measures 0 and
    // anything after it measures the whole window.
    const std::string part = text().substr(from, std::clamp(offset, from, windowEnd()) - from);
    return render::textLineSize(secure_ ? bulletsFor(part) : part, font_).width;
}

double TextField::textOriginX() const {
    const gfx::Rect rect = textRect();
    const double full = shownWidthTo(windowEnd());
    // Alignment applies only while the whole text fits unscrolled from its first character.
    // Otherwise the text starts at the left edge, shifted by scroll_. Example: a centred 63-wide
    // text in a 163-wide rect at x 7 starts at 57.
    if (scroll_ > 0 || full > rect.width() || windowStart() > 0) return rect.minX() - scroll_;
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
    if (!isEditing()) {
        shownFrom_ = 0;
        scroll_ = 0;
        return;
    }
    const double room = std::max(1.0, textRect().width() - kCaretRoom);
    const std::string& t = text();
    const size_t at = buffer_.caret();
    shownFrom_ = windowStart();
    const size_t end = windowEnd();
    // With 512 characters the guard is 128. The window moves once the caret is within 128
    // characters of a window end that is not also the text's own end.
    const size_t guard = kWindowCharacters / 4;
    const bool nearStart = shownFrom_ > 0 && at < forwardCharacters(t, shownFrom_, guard);
    const bool nearEnd = end < t.size() && at > backwardCharacters(t, end, guard);
    if (nearStart || nearEnd) {
        // The window moves to have the caret in its middle; the caret stays where it shows.
        const double shownAt = at < shownFrom_ ? 0 : at > end ? room : shownWidthTo(at) - scroll_;
        // A caret outside the old window counts as standing at its left or right edge. The new
        // start is half a window back from the caret, snapped to a character.
        shownFrom_ = gfx::graphemeBoundaryAtOrBefore(t, backwardCharacters(t, at, kWindowCharacters / 2));
        scroll_ = shownWidthTo(at) - shownAt;
    }
    const double full = shownWidthTo(windowEnd());
    if (shownFrom_ == 0 && full <= room) {
        scroll_ = 0;
        return;
    }
    const double caret = shownWidthTo(at);
    // The first clamp keeps the caret between scroll_ and scroll_ + room. Example: caret at 300,
    // room 150 and scroll_ 0 give 150, so the caret shows at the right edge.
    scroll_ = std::clamp(scroll_, caret - room, caret);
    scroll_ = std::clamp(scroll_, 0.0, std::max(0.0, full - room));
}

gfx::Rect TextField::caretRect() const {
    // The caret is 1.2 times the font's point size tall, centred vertically in the field and
    // centred on the boundary's x.
    const double lineHeight = font_.pointSize * 1.2;
    return {textOriginX() + shownWidthTo(buffer_.caret()) - kCaretWidth / 2, bounds().midY() - lineHeight / 2,
            kCaretWidth, lineHeight};
}

size_t TextField::offsetAt(const gfx::Point& point) const {
    const double x = point.x - textOriginX();
    const size_t from = windowStart();
    std::vector<size_t> boundaries = gfx::graphemeBoundaries(text().substr(from, windowEnd() - from));
    for (auto& b : boundaries) b += from;
    // Widths only grow along the text: the first boundary at or past x, or the one before it.
    const auto past = std::partition_point(boundaries.begin(), boundaries.end(),
                                           [&](size_t b) { return shownWidthTo(b) < x; });
    if (past == boundaries.begin()) return boundaries.front();
    if (past == boundaries.end()) return boundaries.back();
    const size_t before = *(past - 1);
    // Example: boundaries measuring 0, 8 and 16 with x 11 give past at 16. Since 11 - 8 = 3 is not
    // more than 16 - 11 = 5, the boundary at 8 wins, and a tie goes left.
    return x - shownWidthTo(before) <= shownWidthTo(*past) - x ? before : *past;
}

bool TextField::becomeFirstResponder() {
    // The delegate may refuse before the responder chain is asked. The text is cleared only once
    // focus is really taken, before didBeginEditing and the notification run.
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
    // endPress stops any edge-scroll timer, and unmark keeps the composing text as typed but no
    // longer marked.
    endPress();
    buffer_.unmark();
    setNeedsLayout();
    if (didEndEditing) didEndEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    base::NotificationCenter::defaultCenter().post(kTextDidEndEditingNotification, this);
    return true;
}

EditableText::PointerPlace TextField::placeAt(const gfx::Point& point) const {
    const size_t nearest = offsetAt(point);
    // The character under the point ends at the nearest boundary when that lies right of the point.
    const bool before =
        nearest > 0 && (nearest == text().size() || textOriginX() + shownWidthTo(nearest) > point.x);
    // Gives the nearest boundary and the start of the character under the point. At the text's end
    // the point counts as over the last character.
    return {nearest, before ? gfx::previousGraphemeBoundary(text(), nearest) : nearest};
}

void TextField::touchesBegan(const Touches& touches) {
    Control::touchesBegan(touches);
    if (touches.empty() || !isEnabled()) return;
    const Touch& touch = *touches.front();
    const gfx::Point at = touch.locationInView(this);
    // selecting records whether the field was already focused. Only then does the press select at
    // once, with Shift extending and the touch's tap count passed on.
    press_ = Press{at, placeAt(at), isFirstResponder()};
    pointer_ = at;
    // On a field not yet focused a tap focuses it when it lifts, as on the phone.
    if (press_->selecting)
        beginPointerSelection(press_->place, touch.tapCount(),
                              (touch.modifierFlags() & KeyModifierShift) != 0);
}

void TextField::touchesMoved(const Touches& touches) {
    Control::touchesMoved(touches);
    if (!press_ || touches.empty()) return;
    pointer_ = touches.front()->locationInView(this);
    if (!press_->selecting) {
        // A drag across a field not yet focused focuses it and selects from where it came down.
        const double moved = std::hypot(pointer_.x - press_->at.x, pointer_.y - press_->at.y);
        // Within the tap slop, or when focus is refused, the press stays a pending tap.
        if (moved <= TapGestureRecognizer::kAllowableMovement || !becomeFirstResponder()) return;
        press_->selecting = true;
        beginPointerSelection(press_->place, 1, false);
    }
    layoutIfNeeded();
    movePointerSelection(placeAt(pointer_));
    const gfx::Rect area = textRect();
    // The timer runs only while the pointer is left or right of the text area, and stops as soon
    // as the pointer comes back inside.
    if (pointer_.x >= area.minX() && pointer_.x <= area.maxX()) {
        if (edgeScroll_) edgeScroll_->invalidate();
        edgeScroll_.reset();
    } else if (!edgeScroll_) {
        edgeScroll_ =
            base::Timer::scheduled(kEdgeScrollInterval, true, weak_from_this(), [this] { selectPastEdge(); });
    }
}

void TextField::selectPastEdge() {
    layoutIfNeeded();
    const gfx::Rect area = textRect();
    const bool left = pointer_.x < area.minX();
    // A tick does nothing once there is no selecting press, no focus, or the pointer is back
    // inside.
    if (!press_ || !press_->selecting || !isFirstResponder() || (!left && pointer_.x <= area.maxX())) return;
    const double beyond = left ? area.minX() - pointer_.x : pointer_.x - area.maxX();
    size_t at = offsetAt({left ? area.minX() : area.maxX(), area.midY()});
    // Example: a pointer 25 points past the edge moves 1 + 2 = 3 characters per tick.
    for (int steps = 1 + static_cast<int>(beyond / kEdgeScrollStep); steps > 0; --steps)
        at = left ? gfx::previousGraphemeBoundary(text(), at) : gfx::nextGraphemeBoundary(text(), at);
    // Past the right edge the character under the point is the one before the new boundary; past
    // the left edge it starts at that boundary.
    movePointerSelection({at, left || at == 0 ? at : gfx::previousGraphemeBoundary(text(), at)});
}

void TextField::endPress() {
    press_.reset();
    if (edgeScroll_) edgeScroll_->invalidate();
    edgeScroll_.reset();
}

void TextField::touchesEnded(const Touches& touches) {
    // Read before endPress clears the press, so a press that selected does not also focus on lift.
    const bool selected = press_ && press_->selecting;
    endPress();
    if (touches.empty()) return Control::touchesEnded(touches);
    const gfx::Point at = touches.front()->locationInView(this);
    // Checked before Control::touchesEnded runs; focus follows it, and only for a lift inside an
    // enabled field.
    const bool inside = isEnabled() && pointInside(at);
    Control::touchesEnded(touches);
    if (inside && !selected) becomeFirstResponder();
}

void TextField::touchesCancelled(const Touches& touches) {
    endPress();
    Control::touchesCancelled(touches);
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
    // Counted before the actions run, so resigning depends on the actions attached when return was
    // pressed.
    bool endsEditing = actionCount(ControlEventEditingDidEndOnExit) > 0;
    sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
    if (endsEditing) resignFirstResponder();
}

void TextField::clearTapped() {
    // The delegate is asked even when there is nothing to clear. set("") empties the text, drops
    // composing and puts the caret at 0.
    if (shouldClear && !shouldClear(*this)) return;
    if (!hasText()) return;
    buffer_.set("");
    textDidChange();
}

}  // namespace ui
