/*
 * Runs a long press from the touches it is given. A single touch records its window centroid and
 * posts a task on the main run loop that moves the recognizer from Possible to Began once the
 * minimum duration has passed, if a finger is still down. Before that, a second touch, a drift
 * past the allowed distance or a lift fails the press. After Began, each move reports Changed, a
 * lift Ended and a cancellation Cancelled. The pending task's id is cancelled on each of these
 * ends, on reset and on destruction.
 */
#include "platform/ui/LongPressGestureRecognizer.h"

#include <cmath>

namespace ui {

LongPressGestureRecognizer::~LongPressGestureRecognizer() { cancelTimer(); }

void LongPressGestureRecognizer::cancelTimer() {
    // An id of 0 means no task is pending.
    if (timer_) base::RunLoop::main().cancel(timer_);
    timer_ = 0;
}

void LongPressGestureRecognizer::touchesBegan(const Touches& touches) {
    // A second finger fails a press that is still Possible; one that has already begun keeps its
    // state.
    if (numberOfTouches() > 1) {
        cancelTimer();
        if (state() == GestureState::Possible) setState(GestureState::Failed);
        return;
    }
    start_ = centroidInWindow();
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    // The task holds only a weak pointer, so a recognizer that is gone before the delay ends is
    // left alone.
    timer_ = base::RunLoop::main().postAfter(minimumPressDuration_, [weak] {
        auto self = std::static_pointer_cast<LongPressGestureRecognizer>(weak.lock());
        if (!self) return;
        self->timer_ = 0;
        // Began comes only if nothing else has changed the state meanwhile and a finger is still
        // down.
        if (self->state() == GestureState::Possible && self->numberOfTouches() > 0)
            self->setState(GestureState::Began);
    });
}

void LongPressGestureRecognizer::touchesMoved(const Touches& touches) {
    if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
        return;
    }
    gfx::Point p = centroidInWindow();
    // With the default 10 points, a drift of (6, 8) is exactly 10 and keeps the press; (6, 9) is
    // about 10.8 and fails it.
    if (state() == GestureState::Possible &&
        std::hypot(p.x - start_.x, p.y - start_.y) > allowableMovement_) {
        cancelTimer();
        setState(GestureState::Failed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const Touches& touches) {
    cancelTimer();
    if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Ended);
    } else if (state() == GestureState::Possible) {
        setState(GestureState::Failed);
    }
}

void LongPressGestureRecognizer::touchesCancelled(const Touches& touches) {
    cancelTimer();
    if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Cancelled);
    } else if (state() == GestureState::Possible) {
        setState(GestureState::Failed);
    }
}

void LongPressGestureRecognizer::reset() {
    cancelTimer();
    GestureRecognizer::reset();
}

}  // namespace ui
