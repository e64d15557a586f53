/*
 * Keeps a spinner's state: its style and color, and whether it is animating and since when. It
 * also shows or hides the view per hidesWhenStopped_, and rotation() derives the angle from the
 * start time on demand.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include <cmath>

#include "platform/base/RunLoop.h"

namespace ui {

std::shared_ptr<ActivityIndicatorView> ActivityIndicatorView::make(ActivityIndicatorStyle style) {
    return std::make_shared<ActivityIndicatorView>(style);
}

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style) {
    setUserInteractionEnabled(false);
    // setStyle must run before sizeThatFits, which reads style_. WhiteLarge gives 37 by 37 and the
    // other styles 20 by 20; the view starts hidden.
    setStyle(style);
    setFrame({{0, 0}, sizeThatFits({})});
    setHidden(true);
}

void ActivityIndicatorView::setStyle(ActivityIndicatorStyle style) {
    style_ = style;
    // Changing the style replaces any color given with setColor.
    color_ = style == ActivityIndicatorStyle::Gray ? gfx::Color::gray() : gfx::Color::white();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    if (!animating_) setHidden(hides);
}

void ActivityIndicatorView::startAnimating() {
    // A second start is ignored, so the turn does not jump back to zero.
    if (animating_) return;
    animating_ = true;
    startedAt_ = base::uptime();
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
}

double ActivityIndicatorView::rotation() const {
    if (!animating_) return 0;
    // Takes the elapsed seconds modulo one and scales them to a full turn: 2.25 s after the start
    // gives 0.25, or π/2.
    return std::fmod(base::uptime() - startedAt_, 1.0) * 2 * M_PI;
}

gfx::Size ActivityIndicatorView::sizeThatFits(const gfx::Size& size) const {
    return style_ == ActivityIndicatorStyle::WhiteLarge ? gfx::Size{37, 37} : gfx::Size{20, 20};
}

}  // namespace ui
