/*
 * Tracks a pan from the centroid of its touches in window coordinates. A touch begin records the
 * start, each move updates the velocity and goes from Possible to Began after kHysteresis points
 * and then to Changed, and lift-off or cancel ends or fails it. The edge subclass fails a pan that
 * starts outside a kEdgeWidth band along the enabled window edges.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include <cmath>

#include "platform/base/RunLoop.h"
#include "platform/ui/Window.h"

namespace ui {

gfx::Point PanGestureRecognizer::vectorInView(const gfx::Point& v, const View* view) const {
    if (!view) return v;
    // Both ends are converted and subtracted, so the view's offset cancels and only the vector is
    // mapped. A null view leaves window coordinates.
    gfx::Point a = view->convertPointFromView({0, 0}, nullptr);
    gfx::Point b = view->convertPointFromView(v, nullptr);
    return {b.x - a.x, b.y - a.y};
}

gfx::Point PanGestureRecognizer::translationInView(const View* view) const {
    gfx::Point p = centroidInWindow();
    return vectorInView({p.x - start_.x, p.y - start_.y}, view);
}

void PanGestureRecognizer::setTranslation(const gfx::Point& translation, const View* view) {
    gfx::Point inWindow = translation;
    if (view) {
        gfx::Point a = view->convertPointToView({0, 0}, nullptr);
        gfx::Point b = view->convertPointToView(translation, nullptr);
        inWindow = {b.x - a.x, b.y - a.y};
    }
    gfx::Point p = centroidInWindow();
    // Moves the start so the current centroid lies at the given translation. For example, with the
    // centroid at (100,50) and (0,0) asked, the start becomes (100,50) and the translation
    // restarts from zero.
    start_ = {p.x - inWindow.x, p.y - inWindow.y};
}

gfx::Point PanGestureRecognizer::velocityInView(const View* view) const {
    return vectorInView(velocity_, view);
}

void PanGestureRecognizer::touchesBegan(const Touches& touches) {
    if (numberOfTouches() > touches.size()) return;  // a further finger joins the gesture under way
    start_ = last_ = centroidInWindow();
    lastTime_ = base::uptime();
    velocity_ = {};
}

void PanGestureRecognizer::touchesMoved(const Touches& touches) {
    gfx::Point p = centroidInWindow();
    base::TimeInterval now = base::uptime();
    // Skipped when no time has passed, which would divide by zero; the previous velocity stands.
    if (now > lastTime_) {
        velocity_ = {(p.x - last_.x) / (now - lastTime_), (p.y - last_.y) / (now - lastTime_)};
        lastTime_ = now;
    }
    last_ = p;
    if (state() == GestureState::Possible) {
        // For example, a move from (0,0) to (6,8) is 10 points away and begins the gesture.
        if (std::hypot(p.x - start_.x, p.y - start_.y) >= kHysteresis) setState(GestureState::Began);
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const Touches& touches) {
    if (numberOfTouches() > touches.size()) return;  // fingers remain down
    if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Ended);
    } else if (state() == GestureState::Possible) {
        setState(GestureState::Failed);
    }
}

void PanGestureRecognizer::touchesCancelled(const Touches& touches) {
    if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Cancelled);
    } else if (state() == GestureState::Possible) {
        setState(GestureState::Failed);
    }
}

void PanGestureRecognizer::reset() {
    velocity_ = {};
    GestureRecognizer::reset();
}

void ScreenEdgePanGestureRecognizer::touchesBegan(const Touches& touches) {
    PanGestureRecognizer::touchesBegan(touches);
    if (numberOfTouches() > touches.size() || !view() || !view()->window()) return;
    gfx::Rect area = view()->window()->bounds();
    gfx::Point p = startInWindow();
    // Left and top need a distance strictly under kEdgeWidth, right and bottom allow it to equal
    // kEdgeWidth.
    bool nearEdge = ((edges_ & EdgeLeft) && p.x - area.minX() < kEdgeWidth) ||
                    ((edges_ & EdgeRight) && area.maxX() - p.x <= kEdgeWidth) ||
                    ((edges_ & EdgeTop) && p.y - area.minY() < kEdgeWidth) ||
                    ((edges_ & EdgeBottom) && area.maxY() - p.y <= kEdgeWidth);
    if (!nearEdge) setState(GestureState::Failed);
}

}  // namespace ui
