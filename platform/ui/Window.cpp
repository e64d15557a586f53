/*
 * Hosts a root controller's view, keeps key-window status through Application, and routes touches.
 * beginTouch hit-tests, collects enabled recognizers from the hit view up through its superviews,
 * and stores the touch by id; moveTouch, endTouch and cancelTouch look that id up and do nothing
 * for unknown ids. dispatch sends each phase to the recognizers first, then to the hit view.
 * Ending or cancelling removes the touch, untracks it, and resets recognizers left with no
 * touches. Dialog views are kept in front of every other subview.
 */
#include "platform/ui/Window.h"

#include "platform/base/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/DialogView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace ui {

std::shared_ptr<Window> Window::make() { return make(Screen::main().bounds()); }

std::shared_ptr<Window> Window::make(const gfx::Rect& frame) { return std::make_shared<Window>(frame); }

Window::Window(const gfx::Rect& frame) : View(frame) {}

void Window::setRootViewController(std::shared_ptr<ViewControllerBase> controller) {
    // Setting the same controller again does nothing, so no appearance calls repeat.
    if (controller == root_) return;
    auto old = std::move(root_);
    if (old && old->isViewLoaded()) {
        auto oldView = old->view();
        // The old view is removed, wrapped in disappearance calls, only if it is loaded and still
        // this window's subview.
        if (oldView->superview() == this) {
            old->beginAppearanceTransition(false, false);
            oldView->removeFromSuperview();
            old->endAppearanceTransition();
        }
    }
    root_ = std::move(controller);
    if (!root_) return;
    auto view = root_->view();
    // The new view fills the window and follows its size; begin comes before addSubview and end
    // after, so will-appear precedes it being on screen.
    view->setFrame(bounds());
    view->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    root_->beginAppearanceTransition(true, false);
    addSubview(view);
    root_->endAppearanceTransition();
}

void Window::makeKeyAndVisible() {
    setHidden(false);
    makeKeyWindow();
}

void Window::makeKeyWindow() {
    Application::shared().setKeyWindow(std::static_pointer_cast<Window>(sharedView()));
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow().get() == this; }

void Window::didAddSubview(View* subview) {
    // A copy, since bringing a subview to front reorders the list; taking dialogs in order keeps
    // their relative order and puts all of them over the view just added.
    auto children = subviews();
    for (auto& child : children) {
        if (dynamic_cast<DialogView*>(child.get())) bringSubviewToFront(child.get());
    }
}

View* Window::hitTest(const gfx::Point& point) {
    // The point is turned into screen coordinates; on the key window a touch over the keyboard
    // hits no view, so no view or recognizer gets it.
    if (isKeyWindow() && Keyboard::covers({point.x + frame().minX(), point.y + frame().minY()}))
        return nullptr;
    return View::hitTest(point);
}

Window::TouchId Window::beginTouch(const gfx::Point& location) {
    return beginTouch(location, base::uptime());
}

Window::TouchId Window::beginTouch(const gfx::Point& location, base::TimeInterval madeAt,
                                   KeyModifierFlags modifiers) {
    // The id is used up even for an ignored touch, so ids stay unique and the caller's later calls
    // on it find nothing.
    const TouchId id = nextTouch_++;
    // Begun during a transition, it goes nowhere to its end: its moves and end find no touch.
    if (Application::shared().isIgnoringInteractionEvents(madeAt)) return id;
    // Layout first so the hit test sees current frames.
    layoutIfNeeded();
    auto touch = std::make_shared<Touch>();
    touch->id_ = id;
    touch->window_ = this;
    touch->location_ = touch->previous_ = location;
    touch->timestamp_ = base::uptime();
    touch->phase_ = TouchPhase::Began;
    touch->tapCount_ = taps_.began(location, madeAt);
    touch->modifierFlags_ = modifiers;
    View* hit = hitTest(location);
    if (hit) touch->view_ = hit->sharedView();
    // A control takes its own touches before a tap recogniser of a view around it.
    auto* control = dynamic_cast<Control*>(hit);
    // Only an enabled control wins: ancestors' tap recognizers are skipped, while its own
    // recognizers and ancestors' other kinds still get the touch.
    bool controlWins = control && control->isEnabled();
    // Recognizers are collected from the hit view outwards, which is the order dispatch calls
    // them.
    for (View* v = hit; v; v = v->superview()) {
        for (auto& r : v->gestureRecognizers()) {
            if (!r->isEnabled()) continue;
            if (controlWins && v != hit && dynamic_cast<TapGestureRecognizer*>(r.get())) continue;
            if (r->shouldReceiveTouch && !r->shouldReceiveTouch(*r, *touch)) continue;
            touch->recognizers_.push_back(r);
        }
    }
    touches_[touch->id_] = touch;
    dispatch(touch, TouchPhase::Began);
    return touch->id_;
}

void Window::moveTouch(TouchId id, const gfx::Point& location) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    auto touch = it->second;
    touch->previous_ = touch->location_;
    touch->location_ = location;
    touch->timestamp_ = base::uptime();
    touch->phase_ = TouchPhase::Moved;
    dispatch(touch, TouchPhase::Moved);
}

void Window::endTouch(TouchId id) { endTouch(id, base::uptime()); }

void Window::endTouch(TouchId id, base::TimeInterval madeAt) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    auto touch = it->second;
    touch->timestamp_ = base::uptime();
    touch->phase_ = TouchPhase::Ended;
    taps_.ended(touch->location_, madeAt);
    dispatch(touch, TouchPhase::Ended);
    finishTouch(touch);
}

void Window::cancelTouch(TouchId id) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    auto touch = it->second;
    touch->timestamp_ = base::uptime();
    touch->phase_ = TouchPhase::Cancelled;
    taps_.cancelled();
    dispatch(touch, TouchPhase::Cancelled);
    finishTouch(touch);
}

void Window::dispatch(const std::shared_ptr<Touch>& touch, TouchPhase phase) {
    const Touches touches{touch};
    // A copy, so a recognizer's callback cannot change the list mid-loop.
    auto recognizers = touch->recognizers_;
    for (auto& r : recognizers) {
        // Tracking happens before the state check, so even a finished recognizer tracks the touch
        // and is untracked in finishTouch.
        if (phase == TouchPhase::Began) r->trackTouch(touch);
        GestureState s = r->state();
        if (!r->isEnabled() || s == GestureState::Failed || s == GestureState::Ended ||
            s == GestureState::Cancelled) {
            continue;
        }
        switch (phase) {
            case TouchPhase::Began:
                r->touchesBegan(touches);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                r->touchesMoved(touches);
                break;
            case TouchPhase::Ended:
                r->touchesEnded(touches);
                break;
            case TouchPhase::Cancelled:
                r->touchesCancelled(touches);
                break;
        }
    }
    auto view = touch->view_;
    // The view gets the same phase after the recognizers, unless the touch was cancelled for the
    // view.
    if (!view || touch->viewCancelled_) return;
    switch (phase) {
        case TouchPhase::Began:
            view->touchesBegan(touches);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            view->touchesMoved(touches);
            break;
        case TouchPhase::Ended:
            view->touchesEnded(touches);
            break;
        case TouchPhase::Cancelled:
            view->touchesCancelled(touches);
            break;
    }
}

void Window::finishTouch(const std::shared_ptr<Touch>& touch) {
    // Erased first, so calls made during the reset find no touch.
    touches_.erase(touch->id_);
    for (auto& r : touch->recognizers_) {
        r->untrackTouch(touch.get());
        // A recognizer is reset once its last touch goes.
        if (r->numberOfTouches() == 0) r->reset();
    }
    // Clearing these drops the touch's shared references to recognizers and view.
    touch->recognizers_.clear();
    touch->view_.reset();
}

}  // namespace ui
