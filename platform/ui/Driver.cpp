/*
 * Drives the window as a user would. It finds views among those shown by their visible text or
 * tag, works out a point where a touch lands on a view, and sends touches to the window. The
 * gesture methods run the main run loop until it is idle, so the effects of a gesture settle
 * before they return. Text entry goes to the first responder when that responder is a TextInput.
 */
#include "platform/ui/Driver.h"

#include "platform/base/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarItemView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextView.h"

namespace ui {

std::optional<std::string> Driver::shownText(const View& view) {
    if (auto* label = dynamic_cast<const Label*>(&view)) return label->text();
    if (auto* button = dynamic_cast<const Button*>(&view)) return button->currentTitle();
    if (auto* field = dynamic_cast<const TextField*>(&view))
        return field->text().empty() ? field->placeholder() : field->text();
    if (auto* textView = dynamic_cast<const TextView*>(&view)) return textView->text();
    if (auto* barItem = dynamic_cast<const BarItemView*>(&view)) return barItem->shownTitle();
    return std::nullopt;
}

void Driver::collect(View* view, std::vector<View*>& out) const {
    // A hidden or fully transparent view is skipped with its whole subtree. Parents are visited
    // before their children, in subview order.
    if (view->isHidden() || view->alpha() <= 0) return;
    out.push_back(view);
    auto children = view->subviews();
    for (auto& child : children) collect(child.get(), out);
}

std::vector<View*> Driver::visibleViews() const {
    // Layout runs first, so the frames and visibility of the tree are current.
    window_->layoutIfNeeded();
    std::vector<View*> out;
    collect(window_.get(), out);
    return out;
}

std::vector<View*> Driver::findAllByText(const std::string& text) const {
    std::vector<View*> found;
    for (View* v : visibleViews()) {
        // A button's title label is the button's text, not a second match.
        if (dynamic_cast<Label*>(v) && dynamic_cast<Button*>(v->superview())) continue;
        auto shown = shownText(*v);
        if (shown && *shown == text) found.push_back(v);
    }
    return found;
}

View* Driver::findByText(const std::string& text) const {
    auto all = findAllByText(text);
    // The first match in tree order is returned, or null when nothing matches.
    return all.empty() ? nullptr : all.front();
}

View* Driver::findByTag(int tag) const {
    for (View* v : visibleViews()) {
        if (v->tag() == tag) return v;
    }
    return nullptr;
}

gfx::Point Driver::centerOf(const View* view) const {
    window_->layoutIfNeeded();
    gfx::Rect visible = view->bounds();
    // Only the part inside every clipping ancestor can be touched.
    for (const View* v = view->superview(); v; v = v->superview()) {
        // Each ancestor's bounds are converted into this view's coordinates. The window always
        // clips, even when it does not clip to bounds.
        gfx::Rect clip = view->convertRectFromView(v->bounds(), v);
        if (v->clipsToBounds() || v == window_.get()) visible = visible.intersection(clip);
    }
    // A view clipped away entirely falls back to the center of its own bounds.
    if (visible.isEmpty()) visible = view->bounds();
    return view->convertPointToView(visible.center(), window_.get());
}

bool Driver::tap(const View* view) {
    gfx::Point p = centerOf(view);
    // The tap may free the view (a dismissed sheet's button): decide before tapping.
    View* hit = window_->hitTest(p);
    // The tap counts as reaching the view only if the hit lands on it or a descendant and the
    // application is not ignoring touches. The touch is sent either way.
    const bool reached =
        hit && hit->isDescendantOfView(view) && !Application::shared().isIgnoringInteractionEvents();
    tapAt(p);
    return reached;
}

void Driver::tapAt(const gfx::Point& point) {
    auto id = window_->beginTouch(point);
    window_->endTouch(id);
    // Running until idle lets actions queued by the touch finish before returning.
    base::RunLoop::main().runUntilIdle();
}

void Driver::longPress(const View* view, base::TimeInterval duration) {
    auto id = window_->beginTouch(centerOf(view));
    // The run loop runs while the touch is held, so timers such as a long-press wait can fire.
    pump(duration);
    window_->endTouch(id);
    base::RunLoop::main().runUntilIdle();
}

void Driver::drag(const gfx::Point& from, const gfx::Point& to, int steps, base::TimeInterval stepTime) {
    // At least one step is taken. Example: going from x 0 to x 100 in 4 steps moves to 25, 50, 75
    // and 100, so the last move lands exactly on `to`.
    steps = std::max(1, steps);
    auto id = window_->beginTouch(from);
    for (int i = 1; i <= steps; ++i) {
        pump(stepTime);
        double f = double(i) / steps;
        window_->moveTouch(id, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    }
    window_->endTouch(id);
    base::RunLoop::main().runUntilIdle();
}

// These single touch calls do not run the run loop; the caller pumps when it needs effects to
// settle.
Window::TouchId Driver::touchDown(const gfx::Point& point) { return window_->beginTouch(point); }

void Driver::touchMove(Window::TouchId touch, const gfx::Point& point) { window_->moveTouch(touch, point); }

void Driver::touchUp(Window::TouchId touch) { window_->endTouch(touch); }

void Driver::touchCancel(Window::TouchId touch) { window_->cancelTouch(touch); }

bool Driver::typeText(const std::string& text) {
    auto* input = dynamic_cast<TextInput*>(Responder::firstResponder().get());
    // False means no text input holds the focus and nothing was typed.
    if (!input) return false;
    input->insertText(text);
    return true;
}

bool Driver::deleteBackward(int count) {
    auto* input = dynamic_cast<TextInput*>(Responder::firstResponder().get());
    if (!input) return false;
    for (int i = 0; i < count; ++i) input->deleteBackward();
    return true;
}

bool Driver::pressReturn() {
    auto* input = dynamic_cast<TextInput*>(Responder::firstResponder().get());
    if (!input) return false;
    input->insertReturn();
    return true;
}

void Driver::pump(base::TimeInterval seconds) { base::RunLoop::main().runFor(seconds); }

}  // namespace ui
