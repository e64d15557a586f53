/*
 * Runs the recogniser's state machine and keeps its touches and targets. The window adds and
 * removes touches through trackTouch and untrackTouch and calls the touchesX virtuals. Subclasses
 * call setState, which on a start checks mayBegin, fails the competing recognisers, may cancel the
 * touched views' touches, and then calls the targets. Competitors are found through each tracked
 * Touch's recognizers_ list. lastLocation_ keeps the latest centroid so locationInView still
 * answers once the touches are gone.
 */
#include "platform/ui/GestureRecognizer.h"

#include <algorithm>

#include "platform/ui/View.h"

namespace ui {

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::addTarget(const void* target, Action action) {
    // Duplicate keys are kept, and each one's action runs.
    targets_.emplace_back(target, std::move(action));
}

void GestureRecognizer::removeTarget(const void* target) {
    // Removes every entry with that key.
    std::erase_if(targets_, [&](auto& t) { return t.first == target; });
}

void GestureRecognizer::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (enabled) return;
    // Targets hear Cancelled for a gesture under way before reset returns it to Possible.
    if (state_ == GestureState::Began || state_ == GestureState::Changed) setState(GestureState::Cancelled);
    reset();
}

gfx::Point GestureRecognizer::centroidInWindow() const {
    if (touches_.empty()) return lastLocation_;
    double x = 0, y = 0;
    for (auto& t : touches_) {
        x += t->locationInWindow().x;
        y += t->locationInWindow().y;
    }
    // A plain average: touches at (0, 0) and (10, 20) give (5, 10).
    return {x / touches_.size(), y / touches_.size()};
}

gfx::Point GestureRecognizer::locationInView(const View* view) const {
    gfx::Point p = centroidInWindow();
    if (!view) return p;
    // Window coordinates are the root's: convert from there.
    return view->convertPointFromView(p, nullptr);
}

void GestureRecognizer::reset() {
    // Recorded before the touches are cleared, so locationInView after reset gives the gesture's
    // last place.
    if (!touches_.empty()) lastLocation_ = centroidInWindow();
    state_ = GestureState::Possible;
    touches_.clear();
}

void GestureRecognizer::trackTouch(const std::shared_ptr<Touch>& touch) {
    touches_.push_back(touch);
    lastLocation_ = centroidInWindow();
}

void GestureRecognizer::untrackTouch(const Touch* touch) {
    // Taken before removal, so the centroid still counts the lifting touch.
    lastLocation_ = centroidInWindow();
    std::erase_if(touches_, [&](auto& t) { return t.get() == touch; });
}

std::vector<std::shared_ptr<GestureRecognizer>> GestureRecognizer::competitors() const {
    std::vector<std::shared_ptr<GestureRecognizer>> result;
    for (auto& touch : touches_) {
        for (auto& r : touch->recognizers_) {
            // A recogniser on several of the touches is listed once.
            if (r.get() != this && std::find(result.begin(), result.end(), r) == result.end())
                result.push_back(r);
        }
    }
    return result;
}

bool GestureRecognizer::canShareWith(GestureRecognizer& other) {
    // Either side's callback may allow sharing. When neither is set, the two never share.
    return (shouldRecognizeSimultaneously && shouldRecognizeSimultaneously(*this, other)) ||
           (other.shouldRecognizeSimultaneously && other.shouldRecognizeSimultaneously(other, *this));
}

bool GestureRecognizer::mayBegin() {
    if (!enabled_ || !view_) return false;
    if (!view_->gestureRecognizerShouldBegin(*this)) return false;
    if (shouldBegin && !shouldBegin(*this)) return false;
    for (auto& other : competitors()) {
        // Ended counts as holding, so a discrete gesture just recognised keeps its touches.
        bool holding = other->state_ == GestureState::Began || other->state_ == GestureState::Changed ||
                       other->state_ == GestureState::Ended;
        if (holding && !canShareWith(*other)) return false;
    }
    return true;
}

void GestureRecognizer::setState(GestureState state) {
    // Holds this recogniser alive through the target actions below.
    auto keep = weak_from_this().lock();  // a target may drop the last other reference
    bool starting =
        state_ == GestureState::Possible && (state == GestureState::Began || state == GestureState::Ended);
    if (starting) {
        if (!mayBegin()) {
            // Set directly, so the targets hear nothing of the failure.
            state_ = GestureState::Failed;
            return;
        }
        for (auto& other : competitors()) {
            // Competitors still Possible lose unless sharing is allowed, also without telling
            // their targets.
            if (other->state_ == GestureState::Possible && !canShareWith(*other))
                other->state_ = GestureState::Failed;
        }
        if (cancelsTouchesInView_) {
            // Loops over a copy, so the loop does not depend on touches_ staying unchanged while
            // views handle the cancel.
            for (auto& touch : Touches(touches_)) {
                // viewCancelled_ makes each touch cancel its view at most once.
                if (touch->viewCancelled_ || !touch->view_) continue;
                touch->viewCancelled_ = true;
                auto view = touch->view_;
                view->touchesCancelled({touch});
            }
        }
    }
    state_ = state;
    if (state == GestureState::Possible || state == GestureState::Failed) return;
    // A copy, so an action that adds or removes targets does not disturb this loop.
    auto targets = targets_;
    for (auto& [target, action] : targets) {
        if (action) action(*this);
    }
}

}  // namespace ui
