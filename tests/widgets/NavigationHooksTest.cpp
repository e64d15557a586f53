/*
 * Exercises the navigation hooks on real navigation controllers driven by a ui::Driver: the back
 * item that a pushed screen gets, how a screen's own left item is kept, and where the full-screen
 * back swipe from addPanToPopGesture may start. The fixture installs the view hooks before each
 * test. showStack then builds the controller, swipe, window and driver in that order, so the hooks
 * are in place before any screen loads. Screens that take horizontal drags for themselves, such as
 * SwipeToEditRows screens and paging scroll views flagged with setDisableEdgePanGesture, leave the
 * swipe only a strip at the left edge.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/Driver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/NavigationHooks.h"
#include "widgets/ViewHooks.h"

namespace tvk {
namespace {

// Mixing in SwipeToEditRows is enough for the hooks to treat this screen as one whose rows swipe,
// which narrows where the back swipe may start.
class FavouritesLikeScreen : public ui::ViewController, public SwipeToEditRows {};

class NavigationHooksTest : public testsupport::TestEnvironment {
  protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        // Installed after the base setup and before any controller is made, so every screen
        // created in a test passes through the hooks.
        installViewHooks();
    }

    // A navigation controller on screen, with the full-screen back swipe, root and one pushed screen.
    void showStack(std::shared_ptr<ui::ViewController> pushed) {
        nav = ui::NavigationController::make(root);
        // The swipe is added before the window shows the controller; the swipe test below checks
        // that adding it this early loads no screen.
        addPanToPopGesture(*nav);
        window = ui::Window::make();
        window->setRootViewController(nav);
        driver = std::make_unique<ui::Driver>(window);
        if (pushed) {
            nav->pushViewController(pushed, false);
            // Waits one transition so the pushed screen is on top and loaded before the test
            // inspects it.
            runFor(ui::ViewController::kTransitionDuration);
        }
    }

    // A right swipe across most of the screen from x at mid height; whether it popped the top screen.
    bool swipeBackFrom(double x) {
        const size_t before = nav->viewControllers().size();
        // A 250-point drag to the right at y = 300; the start x decides whether the back swipe or
        // a view underneath claims it.
        driver->drag({x, 300}, {x + 250, 300});
        runFor(1);
        // Counts as a pop only when the stack holds exactly one screen fewer than before.
        return nav->viewControllers().size() == before - 1;
    }

    std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::Window> window;
    std::unique_ptr<ui::Driver> driver;
};

TEST_F(NavigationHooksTest, PushedScreenGetsTheWhiteBackArrowThatPops) {
    auto pushed = std::make_shared<ui::ViewController>();
    showStack(pushed);

    EXPECT_FALSE(root->navigationItem().leftBarButtonItem()) << "the root of a stack has no back item";
    auto back = pushed->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->image());
    // The hook supplies its own named image rather than the platform's back arrow.
    EXPECT_EQ(back->image()->name(), "comm_icon_back_white");

    // Tapping the hook's item pops back to the root once the transition has run.
    back->tap();
    runFor(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(NavigationHooksTest, ExistingLeftItemKeepsItsActionAndGetsTheArrow) {
    class OwnItemScreen : public ui::ViewController {
      public:
        // By the time this override runs, the hook has already set a left item, so setAction
        // replaces that item's pop action.
        void viewDidLoad() override {
            ViewController::viewDidLoad();
            // As a screen retargets the item the hook left there.
            navigationItem().leftBarButtonItem()->setAction([this](ui::BarButtonItem&) { ++closes; });
        }
        int closes = 0;
    };
    auto screen = std::make_shared<OwnItemScreen>();
    showStack(screen);

    auto item = screen->navigationItem().leftBarButtonItem();
    item->tap();
    EXPECT_EQ(screen->closes, 1);
    runFor(1);
    EXPECT_EQ(nav->topViewController(), screen) << "the screen's own action replaced the pop";

    // Running the hook again on a screen with an item changes only the image.
    item->setImage(std::nullopt);
    // The hook step is called directly on a screen that already has an item; with the image
    // cleared first, the test sees the same item get its image back while keeping the screen's
    // action.
    showCustomLeftItem(*screen);
    EXPECT_EQ(screen->navigationItem().leftBarButtonItem(), item);
    ASSERT_TRUE(item->image());
    EXPECT_EQ(item->image()->name(), "comm_icon_back_white");
    item->tap();
    EXPECT_EQ(screen->closes, 2);
}

TEST_F(NavigationHooksTest, ScreenLoadedBeforeThePushKeepsThePlatformBackButton) {
    auto early = std::make_shared<ui::ViewController>();
    // Loading the view before the push means the screen has already loaded when it is pushed, and
    // the checks below find no custom left item, only the platform back button.
    early->view();
    showStack(early);
    EXPECT_FALSE(early->navigationItem().leftBarButtonItem());
}

TEST_F(NavigationHooksTest, BackSwipeStartsAnywhereExceptOnTheRootScreen) {
    // Adding the swipe loads no screen; it joins the view when the stack is first shown.
    auto unshownRoot = std::make_shared<ui::ViewController>();
    auto unshown = ui::NavigationController::make(unshownRoot);
    addPanToPopGesture(*unshown);
    EXPECT_FALSE(unshown->isViewLoaded());
    EXPECT_FALSE(unshownRoot->isViewLoaded());

    showStack(nullptr);
    EXPECT_FALSE(swipeBackFrom(150)) << "nothing to pop on the root screen";

    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    runFor(ui::ViewController::kTransitionDuration);
    EXPECT_TRUE(swipeBackFrom(150));
    EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(NavigationHooksTest, SwipeToEditScreenLeavesAllButTheLeftEdgeToItsRows) {
    showStack(std::make_shared<FavouritesLikeScreen>());
    // From x = 60 the drag goes to the swipe-to-edit rows and nothing pops; from x = 30 it falls
    // inside the left strip and pops.
    EXPECT_FALSE(swipeBackFrom(60));
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_TRUE(swipeBackFrom(30));
}

TEST_F(NavigationHooksTest, PagingScrollViewLeavesItsLeftStripToTheBackSwipe) {
    auto pushed = std::make_shared<ui::ViewController>();
    auto pages = std::make_shared<ui::ScrollView>(gfx::Rect{0, 100, 375, 400});
    pages->setPagingEnabled(true);
    // Two pages wide, so the paging scroll view claims horizontal drags.
    pages->setContentSize({375 * 2, 400});
    pushed->view()->addSubview(pages);
    showStack(pushed);

    // Without the flag the pages take every horizontal drag.
    EXPECT_FALSE(swipeBackFrom(30));

    setDisableEdgePanGesture(*pages, true);
    EXPECT_TRUE(disableEdgePanGesture(*pages));
    // The pair 44 and 43 pins the strip left to the back swipe: starts below x = 44 pop, and from
    // 44 on the pages keep the drag.
    EXPECT_FALSE(swipeBackFrom(44)) << "from x = 44 the pages keep the drag";
    EXPECT_TRUE(swipeBackFrom(43));
}

TEST_F(NavigationHooksTest, EdgePanFlagIsPerScrollView) {
    auto a = std::make_shared<ui::ScrollView>();
    auto b = std::make_shared<ui::ScrollView>();
    // A scroll view starts with the flag off, and setting it on one view leaves another untouched.
    EXPECT_FALSE(disableEdgePanGesture(*a));
    setDisableEdgePanGesture(*a, true);
    EXPECT_TRUE(disableEdgePanGesture(*a));
    EXPECT_FALSE(disableEdgePanGesture(*b));
    setDisableEdgePanGesture(*a, false);
    EXPECT_FALSE(disableEdgePanGesture(*a));

    // Views outside shared pointers have no identity to key by: they never share one flag.
    ui::ScrollView onStack1, onStack2;
    setDisableEdgePanGesture(onStack1, true);
    EXPECT_FALSE(disableEdgePanGesture(onStack2));
}

}  // namespace
}  // namespace tvk
