#pragma once

#include <functional>
#include <memory>

#include "platform/ui/Observable.h"
#include "platform/ui/ScrollView.h"

namespace tvk {

enum class RefreshState { Stopped, Triggered, Loading };

// The pull-to-refresh and load-more control of a scroll view: a strip of kHeight points above the
// content (pull) or below it (load-more) that shows a custom view. Pulled past the strip, it
// triggers, and released it loads: the handler runs and the strip stays in view until stopped.
// Scrolling to the end with load-more enabled does the same at the bottom.
class ScrollRefreshControl : public ui::View, public ui::ScrollViewDelegate {
  public:
    enum class Position { Top, Bottom };
    static constexpr double kHeight = 60;

    // Adds the control to the scroll view (replacing one at the same position); the scroll view owns it.
    static std::shared_ptr<ScrollRefreshControl> install(ui::ScrollView& scrollView, Position position,
                                                         std::function<void()> handler);
    static ScrollRefreshControl* find(ui::ScrollView& scrollView, Position position);

    ScrollRefreshControl(Position position, std::function<void()> handler);

    Position position() const { return position_; }
    RefreshState state() const { return state_.get(); }
    // Hears every change of the state.
    [[nodiscard]] ui::Subscription observeState(std::function<void(RefreshState)> observer) {
        return state_.observe(std::move(observer));
    }

    // The view shown in the strip, in every state, centred in it.
    ui::View* customView() const { return customView_.get(); }
    void setCustomView(std::shared_ptr<ui::View> view);

    // As if the member had pulled: the loading state, the strip in view, the handler.
    void triggerRefresh();
    // Back to stopped, the strip scrolled out of view again.
    void stopAnimating();

    // A disabled control neither triggers nor changes its state; its strip is hidden.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    // The load-more strip sits below the content, wherever new rows end it.
    void scrollViewDidChangeContentSize(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

  private:
    ui::ScrollView* scrollView() const;
    void placeStrip();
    void centerCustomView();
    void startLoading();
    // Keeps the strip inside the scrollable area (the inset grows by the strip's height).
    void setStripInset(bool shown);

    Position position_;
    std::function<void()> handler_;
    ui::Observable<RefreshState> state_{RefreshState::Stopped};
    std::shared_ptr<ui::View> customView_;
    bool enabled_ = true;
    bool insetAdded_ = false;
    double lastOffset_ = 0;
};

}  // namespace tvk
