#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/base/Types.h"

namespace ui {
class ScrollView;
}

namespace tvk {

// The texts of a scroll view's pull strip, read at each change of its state.
struct PullToRefreshStringItem {
    std::string normalString = "下拉刷新";
    std::string triggereString = "松开刷新";
    std::string loadingString = "正在刷新";
};

// How lists refresh by pulling and load more at their end: screens call these, never the control.
inline constexpr base::TimeInterval kStartPullToRefreshDelay = 0.3;
inline constexpr base::TimeInterval kStopPullToRefreshDelay = 0.25;

// The scroll view's texts, made with the defaults on first use; they live as long as the scroll view.
std::shared_ptr<PullToRefreshStringItem> refreshItem(ui::ScrollView& scrollView);

// A missing block is never called.
void addPullToRefresh(ui::ScrollView& scrollView, std::function<void()> block);
// Triggers the pull strip a moment later, unless the scroll view is gone by then.
void startPullToRefresh(ui::ScrollView& scrollView);
// Stops the pull strip a moment later, unless the scroll view is gone by then.
void stopPullToRefresh(ui::ScrollView& scrollView);

void addInfiniteScrolling(ui::ScrollView& scrollView, std::function<void()> block);
void stopInfiniteScrolling(ui::ScrollView& scrollView);
void setInfiniteScrollingEnable(ui::ScrollView& scrollView, bool enable);
bool infiniteScrollingEnable(ui::ScrollView& scrollView);

}  // namespace tvk
