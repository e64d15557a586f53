/*
 * Keeps a value clamped to its range and turns a drag into a value by the touch's fraction of the
 * track width. Each tracking step goes through trackTo; continuous sliders send ValueChanged on
 * each change, others once at endTracking if anything moved since beginTracking.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

namespace ui {

void Slider::setValue(double value) {
    value_ = std::clamp(value, minimum_, std::max(minimum_, maximum_));
    setNeedsDisplay();
}

void Slider::setMinimumValue(double value) {
    minimum_ = value;
    maximum_ = std::max(maximum_, minimum_);
    // A minimum above the maximum drags the maximum up too: range 0 to 1, value 0.5, minimum 2
    // gives range 2 to 2 and value 2.
    setValue(value_);
}

void Slider::setMaximumValue(double value) {
    maximum_ = value;
    minimum_ = std::min(minimum_, maximum_);
    setValue(value_);
}

void Slider::trackTo(const gfx::Point& point) {
    double width = bounds().width();
    // Width 200 and x = 50 give 0.25, so range 0 to 10 yields 2.5; a zero-width track gives the
    // minimum.
    double fraction = width > 0 ? std::clamp(point.x / width, 0.0, 1.0) : 0;
    double old = value_;
    setValue(minimum_ + fraction * (maximum_ - minimum_));
    // A step that lands on the same value neither marks the gesture nor sends anything.
    if (value_ == old) return;
    changedWhileTracking_ = true;
    if (continuous_) sendActionsForControlEvents(ControlEventValueChanged);
}

bool Slider::beginTracking(const gfx::Point& point) {
    changedWhileTracking_ = false;
    trackTo(point);
    return true;
}

bool Slider::continueTracking(const gfx::Point& point) {
    trackTo(point);
    return true;
}

void Slider::endTracking(const gfx::Point& point) {
    trackTo(point);
    if (!continuous_ && changedWhileTracking_) sendActionsForControlEvents(ControlEventValueChanged);
}

}  // namespace ui
