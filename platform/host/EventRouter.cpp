/*
 * Routes each SDL event of the desktop window into the key window as touches, wheel scrolls,
 * pinches, hovers and key presses. Window positions become screen points through the rectangle the
 * picture is drawn into. `handle` times each event first. It then updates the window size,
 * pointer, Ctrl and Shift, so this state stays current even when there is no key window. Text
 * entry may claim an event before any other routing. One touch is held at a time, from left button
 * down to left button up.
 */
#include "platform/host/EventRouter.h"

#include <algorithm>
#include <cmath>

#include "platform/host/Host.h"
#include "platform/host/Picture.h"
#include "platform/host/ScreenKeyEvents.h"
#include "platform/ui/Application.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"

namespace host {

// Inverts the picture's placement: for a 200-point-wide screen drawn 400 wide from x 50, window x
// 250 gives (250 − 50) × 200 / 400 = 100 points.
gfx::Point EventRouter::toPointsUnbounded(int x, int y) const {
    const gfx::Rect picture = pictureRect(points_, window_);
    // An empty picture passes the coordinates through, avoiding a division by zero.
    if (picture.isEmpty()) return {double(x), double(y)};
    return {(x - picture.minX()) * points_.width / picture.width(),
            (y - picture.minY()) * points_.height / picture.height()};
}

gfx::Rect EventRouter::toWindow(const gfx::Rect& r) const {
    const gfx::Rect picture = pictureRect(points_, window_);
    // The test is on `points_` because the scale below divides by it.
    if (points_.isEmpty()) return r;
    const double x = picture.width() / points_.width, y = picture.height() / points_.height;
    return {picture.minX() + r.minX() * x, picture.minY() + r.minY() * y, r.width() * x, r.height() * y};
}

std::optional<gfx::Point> EventRouter::toPoints(int x, int y) const {
    const gfx::Point at = toPointsUnbounded(x, y);
    if (!gfx::Rect({}, points_).contains(at)) return std::nullopt;
    return at;
}

void EventRouter::handle(const SDL_Event& event) {
    // This comes before every early return so that the time tracker sees all events in order,
    // including the window system's records.
    const base::TimeInterval madeAt = times_.madeAt(event);
    if (event.type == SDL_QUIT) {
        requestQuit();
        return;
    }
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        window_ = {double(event.window.data1), double(event.window.data2)};
        return;
    }
    // Leaving the window clears the pointer, and motion off the picture clears it too, so
    // hovering, touchpad pinches and screen keys get no position.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_LEAVE) pointer_.reset();
    if (event.type == SDL_MOUSEMOTION) pointer_ = toPoints(event.motion.x, event.motion.y);
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Keys let go in another window never reach this one.
        control_ = false;
        modifiers_ = 0;
    }
    // Each key event says which modifiers are down from then on, in the order the person pressed them.
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
        const SDL_Keycode sym = event.key.keysym.sym;
        // Ctrl's own key event is decided by press or release; other keys read Ctrl from the
        // modifiers they carry.
        control_ = sym == SDLK_LCTRL || sym == SDLK_RCTRL ? event.type == SDL_KEYDOWN
                                                          : (event.key.keysym.mod & KMOD_CTRL) != 0;
        // Only Shift is kept for clicks.
        modifiers_ = (event.key.keysym.mod & KMOD_SHIFT) ? ui::KeyModifierShift : 0;
    }
    auto window = ui::Application::shared().keyWindow();
    if (!window || textEntry_.handle(event)) return;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // A press while a touch is held is ignored.
            if (event.button.button != SDL_BUTTON_LEFT || touch_) break;
            if (auto at = toPoints(event.button.x, event.button.y))
                touch_ = window->beginTouch(*at, madeAt, modifiers_);
            break;
        case SDL_MOUSEMOTION:
            if (touch_) {
                // The unbounded conversion lets a drag that leaves the picture keep following the
                // pointer.
                window->moveTouch(*touch_, toPointsUnbounded(event.motion.x, event.motion.y));
            } else if (pointer_) {
                hover(*window, *pointer_);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && touch_) {
                // The touch is moved to where the button came up before it ends there.
                window->moveTouch(*touch_, toPointsUnbounded(event.button.x, event.button.y));
                window->endTouch(*touch_, madeAt);
                touch_.reset();
            }
            break;
        case SDL_MOUSEWHEEL: {
            // Flipped (natural) scrolling is negated back to plain wheel directions.
            const double flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            auto at = toPoints(event.wheel.mouseX, event.wheel.mouseY);
            if (!at) break;
            const gfx::Point notches{flip * event.wheel.preciseX, flip * event.wheel.preciseY};
            // With Ctrl held, each vertical notch multiplies the zoom by `kZoomStep`, so two
            // notches give its square; nothing zooms while the app ignores interaction at the
            // event's time.
            if (!control_) {
                wheel(*window, *at, notches);
            } else if (!ui::Application::shared().isIgnoringInteractionEvents(madeAt)) {
                // Away from the person spreads the fingers.
                pinch(*window, *at, std::pow(ui::ScrollView::kZoomStep, notches.y));
            }
            break;
        }
        case SDL_MULTIGESTURE:
            // Fingers spreading by a tenth of the pad zoom as far as a notch of the wheel.
            if (pointer_ && !ui::Application::shared().isIgnoringInteractionEvents(madeAt))
                pinch(*window, *pointer_, std::pow(ui::ScrollView::kZoomStep, 10 * event.mgesture.dDist));
            break;
        case SDL_KEYDOWN:
            screenKeyPressed(event.key, pointer_, madeAt);
            break;
        default:
            break;
    }
}

void EventRouter::wheel(ui::Window& window, gfx::Point at, gfx::Point notches) {
    // The nearest picker, or scrolling view that moves along the wheel, at or above the view under the
    // pointer.
    for (ui::View* view = window.hitTest(at); view; view = view->superview()) {
        if (auto* picker = dynamic_cast<ui::PickerView*>(view)) {
            const int component = picker->componentAtPoint(picker->convertPointFromView(at, nullptr));
            // Once a picker is found the search ends, even when the point misses its columns.
            if (component < 0) return;
            // Away from the person turns the column back, as a finger pulling it down would.
            wheelRows_ += notches.y;
            // Fractions carry over: three notches of 0.4 give rows 0, 0 and 1 and leave 0.2;
            // truncation toward zero treats negative turns alike.
            const int rows = static_cast<int>(std::trunc(wheelRows_));
            wheelRows_ -= rows;
            picker->turnComponent(component, -rows);
            return;
        }
        // A scroll view that does not move along the wheel lets the search go on to its
        // superviews.
        if (auto* scroll = dynamic_cast<ui::ScrollView*>(view); scroll && scroll->scrollWithWheel(notches))
            return;
    }
}

void EventRouter::pinch(ui::Window& window, gfx::Point at, double factor) {
    for (ui::View* view = window.hitTest(at); view; view = view->superview()) {
        auto* scroll = dynamic_cast<ui::ScrollView*>(view);
        if (scroll && scroll->zoomsWithPinch()) {
            // The zoom scales the current zoom, about the point in the scroll view's own
            // coordinates.
            scroll->pinchZoom(scroll->zoomScale() * factor, scroll->convertPointFromView(at, nullptr));
            return;
        }
    }
}

void EventRouter::hover(ui::Window& window, gfx::Point at) {
    for (ui::View* view = window.hitTest(at); view; view = view->superview()) {
        // Only the nearest picker counts; off its columns, the key column stays as it was.
        if (auto* picker = dynamic_cast<ui::PickerView*>(view)) {
            const int component = picker->componentAtPoint(picker->convertPointFromView(at, nullptr));
            if (component >= 0) picker->setKeyComponent(component);
            return;
        }
    }
}

}  // namespace host
