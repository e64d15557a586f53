/*
 * Builds the screens' pull and load-more strips on ScrollRefreshControl. Each add function
 * installs a control, gives it an indicator view and subscribes to its state to update the
 * indicator. The indicator keeps that subscription, and the callbacks hold the scroll view weakly
 * and the control by raw pointer, so neither side keeps the other alive. The pull strip's texts
 * come from the per-scroll-view item.
 */
#include "widgets/ScrollViewPullRefresh.h"

#include "platform/base/RunLoop.h"
#include "platform/base/Testing.h"
#include "platform/ui/ScrollView.h"
#include "widgets/AssociatedValues.h"
#include "widgets/InfiniteView.h"
#include "widgets/PullRefreshView.h"
#include "widgets/ScrollRefreshControl.h"

namespace tvk {

namespace {

using Position = ScrollRefreshControl::Position;

// Each scroll view's texts, dropped once the scroll view is freed.
using RefreshItems = AssociatedValues<std::shared_ptr<PullToRefreshStringItem>>;

// As wide as the scroll view, at its current bounds origin; the control later centres the
// indicator within its own frame.
gfx::Rect stripFrame(const ui::ScrollView& scrollView) {
    return {scrollView.bounds().origin.x, scrollView.bounds().origin.y, scrollView.bounds().size.width,
            ScrollRefreshControl::kHeight};
}

// Wraps a possibly empty block, so the control's handler can always be called.
std::function<void()> callIfSet(std::function<void()> block) {
    return [block = std::move(block)] {
        if (block) block();
    };
}

// The top control is looked up when the delay ends. The action reaches whichever control is
// installed then, and none if the scroll view is freed.
void afterDelay(ui::ScrollView& scrollView, base::TimeInterval delay, void (*action)(ScrollRefreshControl&)) {
    std::weak_ptr<ui::View> weak = scrollView.sharedView();
    base::dispatchMainAfter(delay, [weak, action] {
        auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(weak.lock());
        if (!scroll) return;
        if (auto* control = ScrollRefreshControl::find(*scroll, Position::Top)) action(*control);
    });
}

}  // namespace

std::shared_ptr<PullToRefreshStringItem> refreshItem(ui::ScrollView& scrollView) {
    auto items = base::sharedInstance<RefreshItems>();
    // Items are kept per scroll view in one shared table; the first call stores a new item with
    // the default texts.
    if (const auto* item = items->find(scrollView)) return *item;
    auto item = std::make_shared<PullToRefreshStringItem>();
    items->set(scrollView, item);
    return item;
}

void addPullToRefresh(ui::ScrollView& scrollView, std::function<void()> block) {
    auto control = ScrollRefreshControl::install(scrollView, Position::Top, callIfSet(std::move(block)));
    auto indicator =
        std::make_shared<PullRefreshView>(stripFrame(scrollView), refreshItem(scrollView)->normalString);
    control->setCustomView(indicator);

    std::weak_ptr<ui::View> weakScroll = scrollView.sharedView();
    ScrollRefreshControl* strip = control.get();
    // The indicator keeps the subscription, so this runs only while the strip and its indicator live.
    indicator->keepSubscription(control->observeState([weakScroll, strip](RefreshState state) {
        auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(weakScroll.lock());
        // The view is found by tag rather than captured, so the closure holds no reference to the
        // indicator that owns it. A replaced custom view without the tag makes the callback do
        // nothing.
        auto* view = dynamic_cast<PullRefreshView*>(strip->viewWithTag(PullRefreshView::kTag));
        if (!scroll || !view) return;
        // The item is read at each change, so texts edited on it show from the next state change.
        auto item = refreshItem(*scroll);
        switch (state) {
            case RefreshState::Triggered:
                view->label()->setText(item->triggereString);
                break;
            case RefreshState::Loading:
                view->label()->setText(item->loadingString);
                break;
            case RefreshState::Stopped:
                view->label()->setText(item->normalString);
                break;
        }
    }));
}

void startPullToRefresh(ui::ScrollView& scrollView) {
    afterDelay(scrollView, kStartPullToRefreshDelay, [](ScrollRefreshControl& c) { c.triggerRefresh(); });
}

void stopPullToRefresh(ui::ScrollView& scrollView) {
    afterDelay(scrollView, kStopPullToRefreshDelay, [](ScrollRefreshControl& c) { c.stopAnimating(); });
}

void addInfiniteScrolling(ui::ScrollView& scrollView, std::function<void()> block) {
    auto control = ScrollRefreshControl::install(scrollView, Position::Bottom, callIfSet(std::move(block)));
    auto indicator = std::make_shared<InfiniteView>(stripFrame(scrollView), "滑动加载更多");
    control->setCustomView(indicator);

    ScrollRefreshControl* strip = control.get();
    // Only Loading runs the spinner; Triggered and Stopped stop it.
    indicator->keepSubscription(control->observeState([strip](RefreshState state) {
        auto* view = dynamic_cast<InfiniteView*>(strip->viewWithTag(InfiniteView::kTag));
        if (!view) return;
        switch (state) {
            case RefreshState::Triggered:
                view->label()->setText("下滑加载更多");
                view->loadingView()->stopAnimating();
                break;
            case RefreshState::Loading:
                view->label()->setText("正在加载更多");
                view->loadingView()->startAnimating();
                break;
            case RefreshState::Stopped:
                view->label()->setText("全部加载完成");
                view->loadingView()->stopAnimating();
                break;
        }
    }));
}

void stopInfiniteScrolling(ui::ScrollView& scrollView) {
    // For the bottom strip this only returns the state to Stopped; the inset stays.
    if (auto* control = ScrollRefreshControl::find(scrollView, Position::Bottom)) control->stopAnimating();
}

void setInfiniteScrollingEnable(ui::ScrollView& scrollView, bool enable) {
    // Disabling hides the strip and, unless it is loading, removes its inset.
    if (auto* control = ScrollRefreshControl::find(scrollView, Position::Bottom)) control->setEnabled(enable);
}

bool infiniteScrollingEnable(ui::ScrollView& scrollView) {
    auto* control = ScrollRefreshControl::find(scrollView, Position::Bottom);
    // False as well when no load-more control is installed.
    return control && control->isEnabled();
}

}  // namespace tvk
