/*
 * Runs a refresh strip that is a subview and a weakly held scroll observer of one scroll view.
 * Drags past the strip move its state from Stopped to Triggered. Release, or a fling to the end at
 * the bottom, calls startLoading, which runs the handler; stopAnimating returns it to Stopped.
 * insetAdded_ records the strip's extra content inset, so the inset is added and removed only
 * once.
 */
#include "widgets/ScrollRefreshControl.h"

#include <algorithm>
#include <utility>

#include "platform/base/RunLoop.h"

namespace tvk {

std::shared_ptr<ScrollRefreshControl> ScrollRefreshControl::install(ui::ScrollView& scrollView,
                                                                    Position position,
                                                                    std::function<void()> handler) {
    // The old control gives back its inset before it leaves, because setStripInset does nothing
    // once it has no scroll view superview.
    if (auto* old = find(scrollView, position)) {
        old->setStripInset(false);
        old->removeFromSuperview();
    }
    auto control = std::make_shared<ScrollRefreshControl>(position, std::move(handler));
    scrollView.addSubview(control);
    scrollView.addScrollObserver(std::weak_ptr<ui::ScrollViewDelegate>(control));
    // A top strip relies on bouncing, so short content can still be pulled. A bottom strip takes
    // its inset now, so the content can scroll down to it.
    if (position == Position::Top) {
        scrollView.setAlwaysBounceVertical(true);
    } else {
        control->setStripInset(true);
    }
    control->placeStrip();
    return control;
}

ScrollRefreshControl* ScrollRefreshControl::find(ui::ScrollView& scrollView, Position position) {
    for (const auto& subview : scrollView.subviews()) {
        auto* control = dynamic_cast<ScrollRefreshControl*>(subview.get());
        if (control && control->position_ == position) return control;
    }
    return nullptr;
}

ScrollRefreshControl::ScrollRefreshControl(Position position, std::function<void()> handler)
    : position_(position), handler_(std::move(handler)) {}

ui::ScrollView* ScrollRefreshControl::scrollView() const {
    return dynamic_cast<ui::ScrollView*>(superview());
}

void ScrollRefreshControl::setCustomView(std::shared_ptr<ui::View> view) {
    if (customView_) customView_->removeFromSuperview();
    customView_ = std::move(view);
    if (!customView_) return;
    addSubview(customView_);
    centerCustomView();
}

void ScrollRefreshControl::centerCustomView() {
    if (customView_) customView_->setCenter({bounds().size.width / 2, bounds().size.height / 2});
}

void ScrollRefreshControl::placeStrip() {
    auto* scroll = scrollView();
    if (!scroll) return;
    const double width = scroll->bounds().size.width;
    // The top strip sits just above the content at y = -60. The bottom strip starts where the
    // content ends, e.g. y = 1000 for content 1000 high.
    const double y = position_ == Position::Top ? -kHeight : scroll->contentSize().height;
    setFrame({0, y, width, kHeight});
    centerCustomView();
}

void ScrollRefreshControl::setStripInset(bool shown) {
    auto* scroll = scrollView();
    // Calls that repeat the current value change nothing, e.g. a top inset of 64 becomes 124 once
    // and goes back to 64 once.
    if (!scroll || shown == insetAdded_) return;
    insetAdded_ = shown;
    gfx::EdgeInsets inset = scroll->contentInset();
    const double change = shown ? kHeight : -kHeight;
    if (position_ == Position::Top) {
        inset.top += change;
    } else {
        inset.bottom += change;
    }
    scroll->setContentInset(inset);
}

void ScrollRefreshControl::setEnabled(bool enabled) {
    enabled_ = enabled;
    setHidden(!enabled);
    // A bottom strip that is loading keeps its inset even when disabled.
    if (position_ == Position::Bottom && state() != RefreshState::Loading) setStripInset(enabled);
}

void ScrollRefreshControl::scrollViewDidScroll(ui::ScrollView& scroll) {
    placeStrip();
    const double offset = scroll.contentOffset().y;
    const double previous = std::exchange(lastOffset_, offset);
    if (!enabled_ || state() == RefreshState::Loading) return;
    bool past = false;
    if (position_ == Position::Top) {
        // Uses the inset without the strip's own share: with a top inset of 64, the pull passes
        // the strip below an offset of -124.
        const double top = scroll.contentInset().top - (insetAdded_ ? kHeight : 0);
        past = offset < -top - kHeight;
    } else {
        // For content 1000 high in a view 600 high, past means an offset above 400, which the
        // strip's bottom inset makes reachable.
        past = offset > std::max(0.0, scroll.contentSize().height - scroll.bounds().size.height);
    }
    if (scroll.isDragging()) {
        state_.set(past ? RefreshState::Triggered : RefreshState::Stopped);
    } else if (position_ == Position::Bottom && past && offset > previous) {
        // A fling that carries the list to its end loads as well; bouncing back from it does not.
        startLoading();
    }
}

void ScrollRefreshControl::scrollViewDidChangeContentSize(ui::ScrollView&) { placeStrip(); }

void ScrollRefreshControl::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    if (enabled_ && state() == RefreshState::Triggered) startLoading();
}

void ScrollRefreshControl::triggerRefresh() {
    if (!enabled_ || state() == RefreshState::Loading) return;
    startLoading();
}

void ScrollRefreshControl::startLoading() {
    state_.set(RefreshState::Loading);
    if (position_ == Position::Top) {
        setStripInset(true);
        // After the release's own settling has been planned, so the strip stays in view.
        std::weak_ptr<ui::View> weak = sharedView();
        // Re-checked when the posted task runs: a stop or a freed control in between leaves the
        // offset alone. Otherwise it animates to the top inset, which now includes the strip.
        base::RunLoop::main().post([weak] {
            auto self = std::static_pointer_cast<ScrollRefreshControl>(weak.lock());
            auto* scroll = self ? self->scrollView() : nullptr;
            if (!scroll || self->state() != RefreshState::Loading) return;
            scroll->setContentOffset({scroll->contentOffset().x, -scroll->contentInset().top}, true);
        });
    }
    // The local copy keeps the closure alive even if the call frees this control.
    if (auto handler = handler_) handler();
}

void ScrollRefreshControl::stopAnimating() {
    state_.set(RefreshState::Stopped);
    // A bottom strip only changes state; its inset is left as it is.
    if (position_ != Position::Top) return;
    setStripInset(false);
    auto* scroll = scrollView();
    if (!scroll) return;
    const double top = -scroll->contentInset().top;
    // Scrolls back only when the view sits above the new top, e.g. an offset of -124 with the
    // inset now 64 animates to -64.
    if (scroll->contentOffset().y < top) scroll->setContentOffset({scroll->contentOffset().x, top}, true);
}

}  // namespace tvk
