/*
 * Tracks the touch now down and the last finished tap. began counts a touch one past that tap when
 * it comes within kInterval seconds and kDistance points of it, else 1. ended keeps a tap only
 * when the finger lifted near its start, and cancelled forgets both.
 */
#include "platform/ui/TapSeries.h"

#include <cmath>

namespace ui {
namespace {

bool near(const gfx::Point& a, const gfx::Point& b) {
    return std::hypot(a.x - b.x, a.y - b.y) <= TapSeries::kDistance;
}

}  // namespace

int TapSeries::began(const gfx::Point& at, base::TimeInterval time) {
    const bool follows = last_ && time - last_->time <= kInterval && near(at, last_->at);
    down_ = Tap{at, time, follows ? last_->count + 1 : 1};
    return down_->count;
}

void TapSeries::ended(const gfx::Point& at, base::TimeInterval time) {
    if (!down_) return;
    if (near(at, down_->at)) {
        // The tap keeps the spot where it came down, but its time becomes the lift time, which the
        // next began measures kInterval from.
        last_ = Tap{down_->at, time, down_->count};
    } else {
        last_.reset();
    }
    down_.reset();
}

void TapSeries::cancelled() {
    down_.reset();
    last_.reset();
}

}  // namespace ui
