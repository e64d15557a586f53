/*
 * Recognises a tap through its state alone. A second finger or a cancelled touch fails it, and so
 * does drifting more than kAllowableMovement points from the spot it came down. Lifting while
 * still Possible ends it.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>

namespace ui {

void TapGestureRecognizer::touchesBegan(const Touches& touches) {
    if (numberOfTouches() > 1) {
        setState(GestureState::Failed);
        return;
    }
    start_ = centroidInWindow();
}

void TapGestureRecognizer::touchesMoved(const Touches& touches) {
    gfx::Point p = centroidInWindow();
    if (std::hypot(p.x - start_.x, p.y - start_.y) > kAllowableMovement) setState(GestureState::Failed);
}

void TapGestureRecognizer::touchesEnded(const Touches& touches) {
    if (state() == GestureState::Possible) setState(GestureState::Ended);
}

void TapGestureRecognizer::touchesCancelled(const Touches& touches) { setState(GestureState::Failed); }

}  // namespace ui
