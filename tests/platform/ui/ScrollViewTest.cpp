/*
 * Tests ScrollView: offsets set from code, simulated drags and flings, deceleration, bounce,
 * insets, directional lock, paging by drag, fling, wheel and turnPage, zoom limits, the status bar
 * tap, and nested views routing drags by direction. A Recorder delegate logs its calls and every
 * offset. The fixture's 320×480 view over 320×2000 content can scroll from 0 to 1520. runFor
 * advances the test clock, which moves animations and deceleration step by step.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ::testing::ElementsAre;

// Writes down each delegate call; runs of did-scroll collapse into one entry.
class Recorder : public ui::ScrollViewDelegate {
  public:
    std::vector<std::string> calls;
    // Unlike calls, every did-scroll is kept here, so tests can count animation steps and compare
    // observers.
    std::vector<gfx::Point> offsets;
    std::shared_ptr<ui::View> zoomView;

    void scrollViewDidScroll(ui::ScrollView& s) override {
        offsets.push_back(s.contentOffset());
        // Collapsing runs of did-scroll lets ElementsAre compare sequences whatever the number of
        // frames.
        if (calls.empty() || calls.back() != "didScroll") calls.push_back("didScroll");
    }
    void scrollViewWillBeginDragging(ui::ScrollView&) override { calls.push_back("willBeginDragging"); }
    void scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) override {
        calls.push_back(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(ui::ScrollView&) override {
        calls.push_back("willBeginDecelerating");
    }
    void scrollViewDidEndDecelerating(ui::ScrollView&) override { calls.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ui::ScrollView&) override {
        calls.push_back("didEndScrollingAnimation");
    }
    void scrollViewDidScrollToTop(ui::ScrollView&) override { calls.push_back("didScrollToTop"); }
    // A null zoom view means no zooming.
    ui::View* viewForZoomingInScrollView(ui::ScrollView&) override { return zoomView.get(); }
    void scrollViewDidEndZooming(ui::ScrollView&, ui::View*, double scale) override {
        // std::to_string gives "2.000000", and substr(0, 3) keeps "2.0".
        calls.push_back("didEndZooming " + std::to_string(scale).substr(0, 3));
    }
};

class ScrollViewTest : public testsupport::TestEnvironment {
  protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        scroll = ui::ScrollView::make({0, 0, 320, 480});
        scroll->setContentSize({320, 2000});
        recorder = std::make_shared<Recorder>();
        scroll->setDelegate(recorder);
    }

    std::shared_ptr<ui::ScrollView> scroll;
    std::shared_ptr<Recorder> recorder;
};

TEST_F(ScrollViewTest, ProgrammaticOffsetOnlyReportsScrolling) {
    scroll->setContentOffset({0, 100});
    EXPECT_THAT(recorder->calls, ElementsAre("didScroll"));

    recorder->calls.clear();
    scroll->setContentOffset({0, 400}, true);
    // An animated change leaves the offset where it was until the clock runs.
    EXPECT_EQ(scroll->contentOffset().y, 100) << "an animated change starts from where the view is";
    runFor(ui::ScrollView::kScrollAnimationDuration);
    EXPECT_EQ(scroll->contentOffset().y, 400);
    EXPECT_THAT(recorder->calls, ElementsAre("didScroll", "didEndScrollingAnimation"));
    EXPECT_GT(recorder->offsets.size(), 5u) << "the offset moves step by step on the clock";

    // Code may place the content past its edges; nothing springs back.
    recorder->calls.clear();
    // -50 lies above the top edge. Set from code it stays there: no drag ended, so no bounce
    // starts.
    scroll->setContentOffset({0, -50});
    runFor(1);
    EXPECT_EQ(scroll->contentOffset().y, -50);
    EXPECT_THAT(recorder->calls, ElementsAre("didScroll"));
}

TEST_F(ScrollViewTest, ObserversHearScrollsAndDragsWhileTheyLive) {
    auto observer = std::make_shared<Recorder>();
    scroll->addScrollObserver(observer);
    scroll->drag({0, -100});
    EXPECT_THAT(observer->calls, ElementsAre("willBeginDragging", "didScroll", "didEndDragging"));
    // The observer and the delegate see the same offsets.
    EXPECT_EQ(observer->offsets, recorder->offsets);

    // Held weakly: a freed observer is simply not called.
    observer.reset();
    // With the observer freed, this call must still apply the offset.
    scroll->setContentOffset({0, 10});
    EXPECT_EQ(scroll->contentOffset().y, 10);
}

TEST_F(ScrollViewTest, FlingDeceleratesAndEndsOnce) {
    // Moving the finger up 100 gives an offset of 100; the release velocity is 1500.
    scroll->drag({0, -100}, {0, 1500});
    EXPECT_EQ(scroll->contentOffset().y, 100);
    EXPECT_TRUE(scroll->isDecelerating());
    runFor(5);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_THAT(recorder->calls, ElementsAre("willBeginDragging", "didScroll", "didEndDragging(decelerate)",
                                             "willBeginDecelerating", "didScroll", "didEndDecelerating"));
    // About velocity / (1000 · ln(1 / rate)) further, inside the content.
    EXPECT_NEAR(scroll->contentOffset().y, 100 + 1500 * 0.4995, 2);

    // A release without speed inside the content stops where it is: no deceleration at all.
    recorder->calls.clear();
    scroll->drag({0, 50});
    runFor(1);
    EXPECT_THAT(recorder->calls, ElementsAre("willBeginDragging", "didScroll", "didEndDragging"));
}

TEST_F(ScrollViewTest, FlingStopsAtTheBottomEdge) {
    scroll->setContentOffset({0, 1400});
    // 1400 plus the 10-point drag gives 1410. A fling of 5000 would carry far beyond, so it stops
    // at the maximum, 1520.
    scroll->drag({0, -10}, {0, 5000});
    runFor(5);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, scroll->maximumContentOffset().y);
    EXPECT_EQ(recorder->calls.back(), "didEndDecelerating");
}

TEST_F(ScrollViewTest, TouchStopsDeceleration) {
    scroll->drag({0, -100}, {0, 3000});
    runFor(0.1);
    // A touch during deceleration halts it, so the offset holds and no didEndDecelerating is sent.
    scroll->beginDragging();
    double held = scroll->contentOffset().y;
    runFor(2);
    EXPECT_EQ(scroll->contentOffset().y, held);
    EXPECT_EQ(std::count(recorder->calls.begin(), recorder->calls.end(), "didEndDecelerating"), 0);
}

TEST_F(ScrollViewTest, PullPastTheTopBouncesBack) {
    // With a top inset of 64 the resting top offset is -64.
    scroll->setContentInset({64, 0, 49, 0});
    scroll->setContentOffset({0, -64});
    recorder->calls.clear();
    recorder->offsets.clear();

    scroll->pullBeyondTop(80);
    // -64 - 80 = -144 is the deepest point of the pull.
    EXPECT_EQ(recorder->offsets.front().y, -144) << "the pull reaches 80 points past the top edge";
    runFor(ui::ScrollView::kScrollAnimationDuration);
    EXPECT_EQ(scroll->contentOffset().y, -64);
    EXPECT_THAT(recorder->calls, ElementsAre("willBeginDragging", "didScroll", "didEndDragging(decelerate)",
                                             "willBeginDecelerating", "didScroll", "didEndDecelerating"));
}

TEST_F(ScrollViewTest, EdgesHoldWithoutBouncingAndShortContentNeedsAlwaysBounce) {
    scroll->setBounces(false);
    scroll->pullBeyondTop(80);
    EXPECT_EQ(scroll->contentOffset().y, 0);

    auto small = ui::ScrollView::make({0, 0, 320, 480});
    small->setContentSize({320, 100});
    // Content of 100 is shorter than the 480 view, so it does not move. With alwaysBounceVertical
    // it follows the drag to -60, then springs back to 0.
    small->drag({0, 60});
    EXPECT_EQ(small->contentOffset().y, 0) << "content shorter than the view does not move";
    small->setAlwaysBounceVertical(true);
    small->drag({0, 60});
    EXPECT_EQ(small->contentOffset().y, -60);
    runFor(1);
    EXPECT_EQ(small->contentOffset().y, 0);
}

TEST_F(ScrollViewTest, DirectionalLockKeepsTheFirstAxis) {
    scroll->setContentSize({1000, 2000});
    scroll->setDirectionalLockEnabled(true);
    scroll->beginDragging();
    // The first move, 30 sideways against 10 down, fixes the horizontal axis. The expected x of 40
    // is the second move's alone, and its 200-point vertical part is dropped.
    scroll->dragBy({-30, -10});
    scroll->dragBy({-40, -200});
    scroll->endDragging();
    EXPECT_EQ(scroll->contentOffset().x, 40);
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

struct PagingCase {
    double startX;
    double dragX;      // finger movement
    double velocityX;  // content velocity at release
    double expectedX;
};

class ScrollViewPagingTest : public ScrollViewTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(ScrollViewPagingTest, SettlesOnAPage) {
    const PagingCase& c = GetParam();
    scroll->setContentSize({320 * 4, 480});
    scroll->setPagingEnabled(true);
    scroll->setContentOffset({c.startX, 0});
    recorder->calls.clear();
    scroll->drag({c.dragX, 0}, {c.velocityX, 0});
    runFor(1);
    EXPECT_EQ(scroll->contentOffset().x, c.expectedX);
    // A settle that moves the offset away from where the finger left it must end with
    // didEndDecelerating. For {0, -100, 0, 0} the finger leaves it at 100 and it settles back to
    // 0.
    if (scroll->contentOffset().x != c.startX - c.dragX) {
        EXPECT_EQ(recorder->calls.back(), "didEndDecelerating");
    }
}

// Half a page is 160: a drag of 200 passes it and turns the page, and a drag of 100 falls back. A
// velocity of 800 turns the page even for a short drag, but never past the first or last page.
INSTANTIATE_TEST_SUITE_P(Cases, ScrollViewPagingTest,
                         ::testing::Values(PagingCase{0, -200, 0, 320},      // past half a page
                                           PagingCase{0, -100, 0, 0},        // less than half: back
                                           PagingCase{0, -60, 800, 320},     // a flick turns the page
                                           PagingCase{640, 60, -800, 320},   // and backwards
                                           PagingCase{960, -200, 800, 960},  // no page after the last
                                           PagingCase{0, 100, -800, 0}));    // none before the first

TEST_F(ScrollViewTest, FlingToPageLandsThereAndNamesThePage) {
    scroll->setContentSize({320 * 3, 480});
    scroll->setPagingEnabled(true);
    scroll->flingToPage(2);
    runFor(1);
    EXPECT_EQ(scroll->contentOffset().x, 640);
    EXPECT_THAT(recorder->calls, ElementsAre("willBeginDragging", "didScroll", "didEndDragging(decelerate)",
                                             "willBeginDecelerating", "didScroll", "didEndDecelerating"));
    // The page index at offset 640 with w = 320 is floor((640 - 160) / 320) + 1 = floor(1.5) + 1 =
    // 2.
    double w = scroll->frame().width();
    EXPECT_EQ(std::floor((scroll->contentOffset().x - w / 2) / w) + 1, 2);
}

struct WheelPageCase {
    const char* what;
    double startX;
    std::vector<gfx::Point> burst;  // notches of each wheel event, 20 ms apart
    double expectedX;
};

class ScrollViewWheelPagingTest : public ScrollViewTest,
                                  public ::testing::WithParamInterface<WheelPageCase> {};

// The desktop's wheel turns one page for a notch or a quick burst of them, as a swipe would: animated,
// ending on a page boundary, with a swipe's callbacks (the screens read the page when it ends).
TEST_P(ScrollViewWheelPagingTest, TurnsOnePageAsASwipeWould) {
    const WheelPageCase& c = GetParam();
    scroll->setContentSize({320 * 4, 480});
    scroll->setPagingEnabled(true);
    scroll->setContentOffset({c.startX, 0});
    recorder->calls.clear();
    recorder->offsets.clear();
    for (const gfx::Point& notches : c.burst) {
        // True means the view took the event rather than leaving it to outer views.
        EXPECT_TRUE(scroll->scrollWithWheel(notches)) << "a view that pages sideways takes either wheel";
        runFor(0.02);
    }
    runFor(1);
    EXPECT_EQ(scroll->contentOffset().x, c.expectedX) << c.what;
    // A burst that turns no page produces no callbacks at all.
    if (c.expectedX == c.startX) {
        EXPECT_THAT(recorder->calls, ElementsAre());
        return;
    }
    EXPECT_GT(recorder->offsets.size(), 5u) << "animated";
    // Unlike a drag, there is no did-scroll before didEndDragging, because the offset moves only
    // during the animation.
    EXPECT_THAT(recorder->calls, ElementsAre("willBeginDragging", "didEndDragging(decelerate)",
                                             "willBeginDecelerating", "didScroll", "didEndDecelerating"));
}

const std::vector<gfx::Point> kFastSpin(6, gfx::Point{0, -1});
// Four steps of 0.2 add up to 0.8 of a notch, enough to turn a page, while a single 0.2 step is
// not.
const std::vector<gfx::Point> kFineSteps(4, gfx::Point{0, -0.2});

INSTANTIATE_TEST_SUITE_P(Cases, ScrollViewWheelPagingTest,
                         ::testing::Values(WheelPageCase{"a notch towards the person: on", 0, {{0, -1}}, 320},
                                           WheelPageCase{"a notch away: back", 640, {{0, 1}}, 320},
                                           WheelPageCase{
                                               "the sideways wheel rightwards: on", 320, {{1, 0}}, 640},
                                           WheelPageCase{"a fast spin: one page only", 0, kFastSpin, 320},
                                           WheelPageCase{"a fine wheel's steps add up", 0, kFineSteps, 320},
                                           WheelPageCase{"a graze of a fine wheel", 0, {{0, -0.2}}, 0},
                                           WheelPageCase{"none before the first", 0, {{0, 1}}, 0},
                                           WheelPageCase{"none after the last", 960, {{0, -1}}, 960}));

TEST_F(ScrollViewTest, TurnsInQuickSuccessionEachGoOnAPageFromWhereTheViewIsHeading) {
    scroll->setContentSize({320 * 4, 480});
    scroll->setPagingEnabled(true);
    scroll->scrollWithWheel({0, -1});
    // The burst gap has passed but the page animation is still running, so x is below 320. The
    // next notch is a new burst and goes on from the page being headed for, 320, to 640.
    runFor(ui::ScrollView::kWheelBurstGap + 0.05);
    ASSERT_LT(scroll->contentOffset().x, 320) << "still settling";
    scroll->scrollWithWheel({0, -1});
    runFor(1);
    EXPECT_EQ(scroll->contentOffset().x, 640) << "a second burst: a second page";

    // Heading from 640 to 960 succeeds. A second turn fails because the view is already heading
    // for the last page, and -1 then goes back to 640.
    EXPECT_TRUE(scroll->turnPage(1, true));
    EXPECT_FALSE(scroll->turnPage(1, true)) << "heading for the last page already";
    runFor(0.1);
    EXPECT_TRUE(scroll->turnPage(-1, true));
    runFor(1);
    EXPECT_EQ(scroll->contentOffset().x, 640);
    // With false the turn is refused: a view that pages sideways does not page up and down.
    EXPECT_FALSE(scroll->turnPage(1, false)) << "it does not page up and down";
}

// Views that do not page move a wheel step per notch along the wheel, or along the only way they move.
TEST_F(ScrollViewTest, TheWheelMovesAViewThatScrollsOnlySidewaysSideways) {
    // A vertical list moves one kWheelStep per notch; notches of -2 move the content 2 steps down.
    const double step = ui::ScrollView::kWheelStep;
    EXPECT_TRUE(scroll->scrollWithWheel({0, -2}));
    EXPECT_EQ(scroll->contentOffset(), (gfx::Point{0, 2 * step}));
    EXPECT_FALSE(scroll->scrollWithWheel({1, 0}))
        << "a list that only moves up and down leaves it to outer views";
    EXPECT_EQ(scroll->contentOffset(), (gfx::Point{0, 2 * step}));

    auto bar = ui::ScrollView::make({0, 0, 320, 44});
    bar->setContentSize({500, 44});
    // The bar scrolls only sideways, so the vertical wheel moves it; its content of 500 in a 320
    // view gives a maximum of 180.
    EXPECT_TRUE(bar->scrollWithWheel({0, -1}));
    EXPECT_EQ(bar->contentOffset(), (gfx::Point{step, 0})) << "towards the person: to the right";
    bar->scrollWithWheel({2, 0});
    EXPECT_EQ(bar->contentOffset(), (gfx::Point{3 * step, 0}));
    bar->scrollWithWheel({0, -10});
    EXPECT_EQ(bar->contentOffset(), (gfx::Point{180, 0})) << "held at the end";
    bar->scrollWithWheel({0, 10});
    EXPECT_EQ(bar->contentOffset(), (gfx::Point{0, 0}));
}

TEST_F(ScrollViewTest, ZoomClampsToItsLimits) {
    recorder->zoomView = ui::View::make({0, 0, 150, 100});
    scroll->addSubview(recorder->zoomView);
    scroll->setMinimumZoomScale(1);
    scroll->setMaximumZoomScale(2);

    // A pinch of 3 is clamped to the maximum of 2, so the 150×100 zoom view becomes 300×200 and
    // the content size follows it.
    scroll->pinchZoom(3);
    EXPECT_EQ(scroll->zoomScale(), 2);
    EXPECT_EQ(recorder->zoomView->frame(), gfx::Rect(0, 0, 300, 200));
    EXPECT_EQ(scroll->contentSize(), (gfx::Size{300, 200}));
    scroll->pinchZoom(0.5);
    EXPECT_EQ(scroll->zoomScale(), 1);
    EXPECT_THAT(recorder->calls, ElementsAre("didEndZooming 2.0", "didEndZooming 1.0"));
}

TEST_F(ScrollViewTest, StatusBarTapScrollsTheOnlyCandidate) {
    auto root = ui::View::make({0, 0, 320, 480});
    auto other = ui::ScrollView::make({0, 0, 320, 480});
    root->addSubview(scroll);
    root->addSubview(other);
    scroll->setContentOffset({0, 300});
    recorder->calls.clear();

    // Both scroll views count as candidates, so the tap moves neither until one of them opts out.
    EXPECT_FALSE(ui::ScrollView::statusBarTapped(*root)) << "two candidates: neither moves";
    other->setScrollsToTop(false);
    EXPECT_TRUE(ui::ScrollView::statusBarTapped(*root));
    runFor(1);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(recorder->calls.back(), "didScrollToTop");
}

}  // namespace

namespace {

class NestedScrollViewTest : public testsupport::TestEnvironment {};

// Horizontal pages holding a vertical list, as the tabbed list screens have them: each drag goes to
// the view that scrolls in its direction.
TEST_F(NestedScrollViewTest, DragsGoToTheViewThatScrollsThatWay) {
    auto window = ui::Window::make({0, 0, 320, 480});
    auto pages = ui::ScrollView::make({0, 0, 320, 480});
    pages->setPagingEnabled(true);
    pages->setContentSize({320 * 3, 480});
    auto list = ui::ScrollView::make({0, 0, 320, 480});
    list->setContentSize({320, 2000});
    pages->addSubview(list);
    window->addSubview(pages);

    // Ten moves 16 ms apart, then the touch ends and the clock runs a second so paging or
    // deceleration can settle.
    auto swipe = [&](gfx::Point from, gfx::Point by) {
        auto touch = window->beginTouch(from);
        for (int i = 1; i <= 10; ++i) {
            runFor(0.016);
            window->moveTouch(touch, {from.x + by.x * i / 10, from.y + by.y * i / 10});
        }
        window->endTouch(touch);
        runFor(1);
    };
    // A vertical swipe goes to the inner list, and the pages stay on page 0.
    swipe({160, 400}, {0, -200});
    EXPECT_GT(list->contentOffset().y, 100);
    EXPECT_EQ(pages->contentOffset().x, 0);

    // A sideways swipe of 200 passes half a page, so the pages turn to 320.
    swipe({300, 240}, {-200, 0});
    EXPECT_EQ(pages->contentOffset().x, 320);

    // An app may keep a strip at the left edge for another gesture.
    ui::ScrollView::gestureShouldBeginHooks().install(
        "strip", [](ui::ScrollView& s, ui::GestureRecognizer& g, bool answer) {
            // Location in content minus the offset gives the touch's x on screen. A touch at 20 on
            // page 320 is at 340 in content, which gives 20, less than 44, so the drag is refused.
            return answer && g.locationInView(&s).x - s.contentOffset().x >= 44;
        });
    swipe({20, 240}, {200, 0});
    EXPECT_EQ(pages->contentOffset().x, 320) << "a drag from the strip is refused";
    swipe({60, 240}, {200, 0});
    // The hooks are reached through a static accessor, so the hook is removed before the test ends
    // to keep it out of later tests.
    ui::ScrollView::gestureShouldBeginHooks().remove("strip");
    EXPECT_EQ(pages->contentOffset().x, 0);
}

}  // namespace
