/*
 * Drives a 320 by 480 scroll view over 2000 points of content through the pull-to-refresh and
 * load-more helpers. addPullToRefresh puts a strip above the content whose PullRefreshView text
 * follows the control's state, and addInfiniteScrolling puts an InfiniteView strip below it. Tests
 * move the list with beginDragging, dragBy and endDragging, or with a fling, then check handler
 * counts, states and texts. Timed steps are checked just before and at kStartPullToRefreshDelay
 * and kStopPullToRefreshDelay. The texts come from a per-scroll-view item returned by refreshItem.
 */
#include <gtest/gtest.h>

#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/InfiniteView.h"
#include "widgets/PullRefreshView.h"
#include "widgets/ScrollRefreshControl.h"
#include "widgets/ScrollViewPullRefresh.h"

namespace tvk {
namespace {

using Position = ScrollRefreshControl::Position;

class ScrollViewPullRefreshTest : public testsupport::TestEnvironment {
  protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        list->setContentSize({320, 2000});
    }

    // find looks the control up by its position on the list; the result is dereferenced, so these
    // need the matching add call to have run.
    ScrollRefreshControl& pullStrip() { return *ScrollRefreshControl::find(*list, Position::Top); }
    ScrollRefreshControl& moreStrip() { return *ScrollRefreshControl::find(*list, Position::Bottom); }
    std::string pullText() {
        // The strip views are found by tag and cast to their classes, relying on each tag
        // belonging to one view class.
        return static_cast<PullRefreshView*>(list->viewWithTag(PullRefreshView::kTag))->label()->text();
    }
    InfiniteView& moreView() { return *static_cast<InfiniteView*>(list->viewWithTag(InfiniteView::kTag)); }
    // A drag up to the end of the content and a bit beyond, then the release.
    void dragToEnd() {
        list->beginDragging();
        // With 2000 points of content in 480 of bounds, this drags by -1540: 1520 reaches the end
        // and the last 20 go beyond it.
        list->dragBy({0, -(list->contentSize().height - list->bounds().size.height + 20)});
    }

    std::shared_ptr<ui::ScrollView> list = ui::ScrollView::make({0, 0, 320, 480});
    int pulls = 0;
    int loads = 0;
};

TEST_F(ScrollViewPullRefreshTest, APullPastTheStripTriggersAndItsReleaseRefreshes) {
    addPullToRefresh(*list, [&] { ++pulls; });
    ASSERT_TRUE(list->viewWithTag(PullRefreshView::kTag));
    EXPECT_EQ(pullText(), "下拉刷新");

    list->beginDragging();
    // 40 points down is still within the 60-point strip, so the control stays stopped.
    list->dragBy({0, 40});
    EXPECT_EQ(pullStrip().state(), RefreshState::Stopped);
    EXPECT_EQ(pullText(), "下拉刷新");
    // At 120 points in total the strip is passed, so the triggered text shows.
    list->dragBy({0, 80});
    EXPECT_EQ(pullText(), "松开刷新");
    list->dragBy({0, 30});
    EXPECT_EQ(pullText(), "下拉刷新") << "pulled back before the release";
    list->dragBy({0, 90});
    // Releasing past the strip calls the handler once and moves the control to Loading.
    list->endDragging();
    EXPECT_EQ(pulls, 1);
    EXPECT_EQ(pullStrip().state(), RefreshState::Loading);
    EXPECT_EQ(pullText(), "正在刷新");

    // The strip stays in view while the load runs.
    runFor(1);
    // The offset rests at minus the strip height, which keeps the strip on screen.
    EXPECT_EQ(list->contentOffset().y, -ScrollRefreshControl::kHeight);

    stopPullToRefresh(*list);
    // The loading text stays until the stop delay has fully passed, so 0.01 seconds before it the
    // text has not changed.
    runFor(kStopPullToRefreshDelay - 0.01);
    EXPECT_EQ(pullText(), "正在刷新");
    runFor(0.01);
    EXPECT_EQ(pullText(), "下拉刷新");
    runFor(1);
    // After the stop, the offset and top inset return to 0 and the handler has not run again.
    EXPECT_EQ(list->contentOffset().y, 0);
    EXPECT_EQ(list->contentInset().top, 0);
    EXPECT_EQ(pulls, 1);
}

TEST_F(ScrollViewPullRefreshTest, AShortPullOrAMissingBlockDoesNothing) {
    // A null block is accepted: the control still changes state and simply has nothing to call.
    addPullToRefresh(*list, nullptr);
    // 30 points past the top stays under the 60-point strip; 90 passes it.
    list->pullBeyondTop(30);
    EXPECT_EQ(pullStrip().state(), RefreshState::Stopped);
    list->pullBeyondTop(90);
    EXPECT_EQ(pullStrip().state(), RefreshState::Loading);
}

TEST_F(ScrollViewPullRefreshTest, StartTriggersThroughTheSameHandlerAfterItsDelay) {
    addPullToRefresh(*list, [&] { ++pulls; });
    // The start goes through a delay and then through the same trigger as a drag, so the handler
    // runs once.
    startPullToRefresh(*list);
    runFor(kStartPullToRefreshDelay - 0.01);
    EXPECT_EQ(pulls, 0);
    runFor(0.01);
    EXPECT_EQ(pulls, 1);
    EXPECT_EQ(pullText(), "正在刷新");
}

TEST_F(ScrollViewPullRefreshTest, DelayedStartAndStopLeaveAFreedScrollViewAlone) {
    addPullToRefresh(*list, [&] { ++pulls; });
    startPullToRefresh(*list);
    // Start and stop are both delayed; when the list is freed before they fire, neither touches it
    // and the handler never runs.
    stopPullToRefresh(*list);
    list.reset();
    runFor(1);
    EXPECT_EQ(pulls, 0);
}

TEST_F(ScrollViewPullRefreshTest, ALoadThatEndsAtOnceStillShowsLoadingUntilTheStopDelay) {
    // The handler stops at once, inside the start, but the loading text still shows until the stop
    // delay passes.
    addPullToRefresh(*list, [&] { stopPullToRefresh(*list); });
    startPullToRefresh(*list);
    runFor(kStartPullToRefreshDelay);
    EXPECT_EQ(pullText(), "正在刷新");
    runFor(kStopPullToRefreshDelay);
    EXPECT_EQ(pullText(), "下拉刷新");
}

TEST_F(ScrollViewPullRefreshTest, TextsChangedAfterInstallingShowFromTheNextStateChange) {
    // The first call makes the item with its default strings, and later calls for the same list
    // return that same shared item.
    auto item = refreshItem(*list);
    EXPECT_EQ(item->normalString, "下拉刷新");
    EXPECT_EQ(item->triggereString, "松开刷新");
    EXPECT_EQ(item->loadingString, "正在刷新");
    EXPECT_EQ(refreshItem(*list), item) << "one item per scroll view";
    EXPECT_NE(refreshItem(*ui::ScrollView::make()), item);

    addPullToRefresh(*list, [&] { ++pulls; });
    *item = {"下拉加载历史", "松开加载", "正在加载"};
    // The new strings were set after installing, so the strip keeps the old normal text until its
    // state next changes.
    EXPECT_EQ(pullText(), "下拉刷新");
    list->beginDragging();
    // 80 points passes the 60-point strip, so the new triggered text appears.
    list->dragBy({0, 80});
    EXPECT_EQ(pullText(), "松开加载");
    list->endDragging();
    EXPECT_EQ(pullText(), "正在加载");
    stopPullToRefresh(*list);
    runFor(kStopPullToRefreshDelay);
    EXPECT_EQ(pullText(), "下拉加载历史");
}

TEST_F(ScrollViewPullRefreshTest, ScrollingToTheEndLoadsMoreWithItsTexts) {
    addInfiniteScrolling(*list, [&] { ++loads; });
    // Adding load more turns it on and reserves the strip height as the bottom inset.
    EXPECT_TRUE(infiniteScrollingEnable(*list));
    EXPECT_EQ(moreView().label()->text(), "滑动加载更多");
    EXPECT_EQ(list->contentInset().bottom, ScrollRefreshControl::kHeight);

    dragToEnd();
    // At the end, before the release, only the text changes; the indicator does not animate yet.
    EXPECT_EQ(moreView().label()->text(), "下滑加载更多");
    EXPECT_FALSE(moreView().loadingView()->isAnimating());
    list->endDragging();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(moreView().label()->text(), "正在加载更多");
    EXPECT_TRUE(moreView().loadingView()->isAnimating());

    // Further scrolling while it loads starts nothing more.
    dragToEnd();
    list->endDragging();
    EXPECT_EQ(loads, 1);

    stopInfiniteScrolling(*list);
    // Stopping shows the finished text and stops the indicator.
    EXPECT_EQ(moreView().label()->text(), "全部加载完成");
    EXPECT_FALSE(moreView().loadingView()->isAnimating());
}

TEST_F(ScrollViewPullRefreshTest, AFlingThatReachesTheEndLoadsMoreOnce) {
    addInfiniteScrolling(*list, [&] { ++loads; });
    // The drag alone triggers nothing; its fling carries the list over the next seconds to the
    // end, which loads exactly once.
    list->drag({0, -100}, {0, 8000});
    EXPECT_EQ(loads, 0);
    runFor(3);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(moreView().label()->text(), "正在加载更多");
    // A load that brought nothing leaves the list at its end: resting there loads nothing more.
    stopInfiniteScrolling(*list);
    runFor(3);
    EXPECT_EQ(loads, 1);
}

TEST_F(ScrollViewPullRefreshTest, ADisabledLoadMoreNeitherTriggersNorChangesItsText) {
    addInfiniteScrolling(*list, [&] { ++loads; });
    // Disabling removes the bottom inset and blocks both the trigger and any text change.
    setInfiniteScrollingEnable(*list, false);
    EXPECT_FALSE(infiniteScrollingEnable(*list));
    EXPECT_EQ(list->contentInset().bottom, 0);
    dragToEnd();
    list->endDragging();
    runFor(1);
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(moreView().label()->text(), "滑动加载更多");

    // Turning it back on lets the next drag to the end load.
    setInfiniteScrollingEnable(*list, true);
    dragToEnd();
    list->endDragging();
    EXPECT_EQ(loads, 1);
}

TEST_F(ScrollViewPullRefreshTest, TheStripsFollowTheScrollViewAndItsContent) {
    addPullToRefresh(*list, nullptr);
    addInfiniteScrolling(*list, nullptr);
    // The pull strip sits one strip height, 60, above the content; the load-more strip starts at
    // the content's end.
    EXPECT_EQ(pullStrip().frame(), (gfx::Rect{0, -60, 320, 60}));
    EXPECT_EQ(moreStrip().frame(), (gfx::Rect{0, 2000, 320, 60}));
    list->setContentSize({320, 3000});
    EXPECT_EQ(moreStrip().frame().origin.y, 3000) << "a new batch of rows moves it without a scroll";
    list->setContentSize({320, 1500});
    EXPECT_EQ(moreStrip().frame().origin.y, 1500);
    // Scrolling leaves the bottom strip in place; only a change of content size moves it.
    list->setContentOffset({0, 10});
    EXPECT_EQ(moreStrip().frame().origin.y, 1500);

    auto* pull = static_cast<PullRefreshView*>(list->viewWithTag(PullRefreshView::kTag));
    EXPECT_EQ(pull->bounds().size, (gfx::Size{320, 60}));
    EXPECT_EQ(pull->label()->center().x, 160);
    // The arrow sits 15 points left of the label, at 16 + 28 + 16 = 60, which centres it in the
    // strip.
    EXPECT_EQ(pull->imageView()->frame(), (gfx::Rect{pull->label()->frame().minX() - 15, 16, 28, 28}));
    ASSERT_TRUE(PullRefreshView::gifImage().has_value());
    // The animated image has more than one frame.
    EXPECT_GT(PullRefreshView::gifImage()->images().size(), 1u);
    EXPECT_EQ(pull->imageView()->image()->size(), (gfx::Size{28, 28}));
    // The load-more indicator sits 25 points left of its label and is also centred at y = 16.
    EXPECT_EQ(moreView().loadingView()->frame(),
              (gfx::Rect{moreView().label()->frame().minX() - 25, 16, 28, 28}));
}

TEST_F(ScrollViewPullRefreshTest, AFreedScrollViewTakesItsStripsAndTextsWithIt) {
    std::weak_ptr<ui::View> strip;
    std::weak_ptr<PullToRefreshStringItem> item = refreshItem(*list);
    addPullToRefresh(*list, [&] { ++pulls; });
    addInfiniteScrolling(*list, nullptr);
    strip = pullStrip().sharedView();
    list.reset();
    refreshItem(*ui::ScrollView::make());  // drops the entries of freed scroll views
    // Once the entries of the freed list are dropped, nothing keeps the strip or the text item
    // alive.
    EXPECT_TRUE(strip.expired());
    EXPECT_TRUE(item.expired());
}

TEST_F(ScrollViewPullRefreshTest, DrawsTheIndicatorsInTheirStrips) {
    list->setBackgroundColor(gfx::Color::white());
    list->setContentSize({320, 300});
    addPullToRefresh(*list, nullptr);
    addInfiniteScrolling(*list, nullptr);
    list->beginDragging();
    list->dragBy({0, 80});
    // Captured mid-pull, 80 points down, with the strip visible above the content.
    EXPECT_TRUE(ui::writeScreenshot(*list, "widgets-pull-strip"));
    list->endDragging();
    // 300 + 60 - 480 + 200 = 80: scrolled to y = 80, the load-more strip, which spans y = 300 to
    // 360, shows inside the 480-point bounds.
    list->setContentOffset({0, 300 + 60 - 480 + 200});
    EXPECT_TRUE(ui::writeScreenshot(*list, "widgets-load-more-strip"));
}

}  // namespace
}  // namespace tvk
