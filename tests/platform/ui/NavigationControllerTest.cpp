/*
 * Tests NavigationController and TabBarController against a test clock and a log of view lifecycle
 * calls. A Screen subclass appends every load, appear and disappear call to a shared log. Tests
 * then compare the exact order for pushes, pops, stack replacement, interactive pops, modal flows
 * and tab switches. Other tests check derived state: the tab bar hidden by
 * hidesBottomBarWhenPushed, the status-bar style chosen by what is on top, and navigation bars
 * hidden by screens with their own header. Pixel tests draw the window half way through a
 * transition and find where the leaving screen's colour lies on one row.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/PixelProbes.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Log = std::vector<std::string>;

// Writes "name event" lines into a log it does not own. Fixture screens use the fixture's log,
// which is declared before window and so is destroyed after it.
class Screen : public ui::ViewController {
  public:
    Screen(std::string name, Log& log) : name_(std::move(name)), log_(log) {}

    // The base viewDidLoad is kept, so that installed viewDidLoad hooks still run for these
    // screens.
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        log_.push_back(name_ + " didLoad");
    }
    // The animated flag is ignored, so animated and unanimated changes log the same entries and
    // differ only in timing.
    void viewWillAppear(bool) override { log_.push_back(name_ + " willAppear"); }
    void viewDidAppear(bool) override { log_.push_back(name_ + " didAppear"); }
    void viewWillDisappear(bool) override { log_.push_back(name_ + " willDisappear"); }
    void viewDidDisappear(bool) override { log_.push_back(name_ + " didDisappear"); }

  private:
    std::string name_;
    Log& log_;
};

class NavigationControllerTest : public testsupport::TestEnvironment {
  protected:
    std::shared_ptr<Screen> screen(const std::string& name) { return std::make_shared<Screen>(name, log); }
    // A screen filled with one colour, to see in a drawn frame which screen lies above.
    std::shared_ptr<Screen> coloured(const std::string& name, gfx::Color colour) {
        auto s = screen(name);
        s->view()->setBackgroundColor(colour);
        return s;
    }

    // Puts a controller into a window (which makes it appear), then forgets what that logged.
    void show(const std::shared_ptr<ui::ViewController>& controller) {
        window = ui::Window::make();
        window->setRootViewController(controller);
        log.clear();
    }

    Log log;
    std::shared_ptr<ui::Window> window;
};

// Animated changes log the will-calls at once and the did-calls only after the transition. A new
// top screen loads its view before any appearance call.
TEST_F(NavigationControllerTest, PushAndPopRunTheAppearanceCallsInOrder) {
    auto a = screen("A");
    auto nav = ui::NavigationController::make(a);
    show(nav);

    auto b = screen("B");
    nav->pushViewController(b, true);
    EXPECT_THAT(log, ElementsAre("B didLoad", "A willDisappear", "B willAppear"));
    EXPECT_EQ(nav->topViewController(), b);
    runFor(ui::ViewController::kTransitionDuration);
    EXPECT_THAT(log,
                ElementsAre("B didLoad", "A willDisappear", "B willAppear", "A didDisappear", "B didAppear"));
    EXPECT_FALSE(a->view()->superview()) << "only the top screen's view stays";

    log.clear();
    EXPECT_EQ(nav->popViewController(true), b);
    EXPECT_THAT(log, ElementsAre("B willDisappear", "A willAppear"));
    // Until the pop's transition ends, b still reports its navigation controller; it is cleared
    // only afterwards.
    EXPECT_EQ(b->navigationController(), nav) << "a popped screen leaves the stack when the transition ends";
    runFor(ui::ViewController::kTransitionDuration);
    EXPECT_THAT(log, ElementsAre("B willDisappear", "A willAppear", "B didDisappear", "A didAppear"));
    EXPECT_EQ(b->navigationController(), nullptr);
    EXPECT_EQ(a->view()->superview(), nav->view().get());

    // Popping at the root returns nullptr and logs nothing.
    EXPECT_EQ(nav->popViewController(false), nullptr) << "the root stays";
}

TEST_F(NavigationControllerTest, UnanimatedChangesAreImmediate) {
    auto a = screen("A");
    auto nav = ui::NavigationController::make(a);
    show(nav);
    auto b = screen("B");
    auto c = screen("C");
    // An unanimated replacement only calls the new top screen, C. B in the middle gets no calls
    // and stays unloaded.
    nav->setViewControllers({a, b, c}, false);
    EXPECT_THAT(log,
                ElementsAre("C didLoad", "A willDisappear", "C willAppear", "A didDisappear", "C didAppear"));
    EXPECT_FALSE(b->isViewLoaded()) << "a screen under the top loads when it is shown";

    log.clear();
    // The popped screens come back in stack order (b, then c), and only the old and new tops get
    // calls.
    auto popped = nav->popToRootViewController(false);
    EXPECT_THAT(popped, ElementsAre(b, c));
    EXPECT_THAT(log, ElementsAre("C willDisappear", "A willAppear", "C didDisappear", "A didAppear"));
    EXPECT_THAT(nav->viewControllers(), ElementsAre(a));
}

TEST_F(NavigationControllerTest, CancelledInteractivePopShowsTheTopScreenAgain) {
    auto a = screen("A");
    auto b = screen("B");
    auto nav = ui::NavigationController::make(a);
    show(nav);
    nav->pushViewController(b, false);
    log.clear();

    // Beginning and updating an interactive pop logs the will-calls. Cancelling logs the reverse
    // will-calls, then the did-calls for the state it returns to.
    ASSERT_TRUE(nav->beginInteractivePop());
    nav->updateInteractivePop(0.3);
    EXPECT_THAT(log, ElementsAre("B willDisappear", "A willAppear"));
    nav->cancelInteractivePop();
    runFor(ui::ViewController::kTransitionDuration);
    EXPECT_THAT(log, ElementsAre("B willDisappear", "A willAppear", "A willDisappear", "B willAppear",
                                 "A didDisappear", "B didAppear"));
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(b->view()->frame().origin.x, 0);
    EXPECT_FALSE(a->view()->superview());

    log.clear();
    ASSERT_TRUE(nav->beginInteractivePop());
    // Finishing from 0.8 completes the pop. With only the root left, a new interactive pop is
    // refused.
    nav->updateInteractivePop(0.8);
    nav->finishInteractivePop();
    runFor(ui::ViewController::kTransitionDuration);
    EXPECT_THAT(log, ElementsAre("B willDisappear", "A willAppear", "B didDisappear", "A didAppear"));
    EXPECT_THAT(nav->viewControllers(), ElementsAre(a));
    EXPECT_FALSE(nav->beginInteractivePop()) << "nothing to pop back to";
}

TEST_F(NavigationControllerTest, ScreenEdgePanDrivesThePop) {
    auto a = screen("A");
    auto b = screen("B");
    auto nav = ui::NavigationController::make(a);
    show(nav);
    nav->pushViewController(b, false);
    log.clear();

    // A short swipe from the left edge is cancelled on release; a long one pops.
    struct Swipe {
        double to;
        size_t stack;
    };
    for (Swipe s : {Swipe{100, 2}, Swipe{300, 1}}) {
        auto touch = window->beginTouch({5, 300});
        for (double x = 5; x <= s.to; x += 5) {
            runFor(0.05);
            window->moveTouch(touch, {x, 300});
        }
        runFor(0.2);
        window->endTouch(touch);
        runFor(1);
        EXPECT_EQ(nav->viewControllers().size(), s.stack) << "swipe to " << s.to;
        EXPECT_FALSE(nav->isInteractivePopRunning());
    }
}

TEST_F(NavigationControllerTest, ViewDidLoadHookSeesTheStack) {
    struct Seen {
        std::string title;
        size_t depth;
    };
    std::vector<Seen> seen;
    // The hook runs for every controller that loads. It records the title and stack depth, and
    // gives every screen other than a stack's root a left "back" item.
    ui::ViewController::viewDidLoadHooks().install("test", [&](ui::ViewController& vc) {
        auto nav = vc.navigationController();
        seen.push_back({vc.title(), nav ? nav->viewControllers().size() : 0});
        if (nav && nav->viewControllers().front().get() != &vc) {
            vc.navigationItem().setLeftBarButtonItem(
                ui::BarButtonItem::withTitle("back", ui::BarButtonItemStyle::Plain, nullptr));
        }
    });
    auto a = screen("A");
    a->setTitle("A");
    auto nav = ui::NavigationController::make(a);
    show(nav);
    auto b = screen("B");
    b->setTitle("B");
    nav->pushViewController(b, false);
    // The hook registry outlives this test, so the hook is removed before anything else loads.
    ui::ViewController::viewDidLoadHooks().remove("test");

    ASSERT_EQ(seen.size(), 3u);  // the navigation controller itself, then A, then B
    EXPECT_EQ(seen[1].title, "A");
    EXPECT_EQ(seen[2].title, "B");
    EXPECT_EQ(seen[2].depth, 2u);
    // B's hook-set left item hides the back button. Clearing the left items brings it back, titled
    // after the screen beneath, and a tap shows the pop in the stack at once.
    EXPECT_FALSE(nav->navigationBar().showsBackButton()) << "left items replace the platform's back item";
    b->navigationItem().setLeftBarButtonItems({});
    EXPECT_TRUE(nav->navigationBar().showsBackButton());
    EXPECT_EQ(nav->navigationBar().backButtonTitle(), "A");
    EXPECT_TRUE(nav->navigationBar().tapBackButton());
    EXPECT_THAT(nav->viewControllers(), ElementsAre(a));
}

// Home presents, but the outermost controller, main, becomes the presenter, and the flow's view
// goes straight into the window.
TEST_F(NavigationControllerTest, ModalFlowIsDismissedWholeFromADeepScreen) {
    auto home = screen("Home");
    auto main = ui::NavigationController::make(home);
    show(main);

    auto login = screen("Login");
    auto flow = ui::NavigationController::make(login);
    bool presented = false;
    EXPECT_TRUE(home->presentViewController(flow, true, [&] { presented = true; }));
    EXPECT_EQ(main->presentedViewController(), flow) << "the outermost controller presents";
    EXPECT_EQ(flow->view()->superview(), window.get());
    runFor(ui::ViewController::kTransitionDuration);
    EXPECT_TRUE(presented);
    EXPECT_THAT(log, ElementsAre("Login didLoad", "Home willDisappear", "Login willAppear",
                                 "Home didDisappear", "Login didAppear"));
    // A second presentation is refused while the flow is up.
    EXPECT_FALSE(home->presentViewController(screen("Other"), false)) << "one presentation at a time";

    auto reg = screen("Register");
    auto bind = screen("Bind");
    flow->pushViewController(reg, false);
    flow->pushViewController(bind, false);
    EXPECT_EQ(bind->presentingViewController(), main);
    log.clear();

    bool dismissed = false;
    // Dismissing from the deepest screen of the flow closes the whole flow. Only Bind, the flow's
    // top, and Home get appearance calls.
    bind->dismissViewController(true, [&] { dismissed = true; });
    runFor(ui::ViewController::kTransitionDuration);
    EXPECT_TRUE(dismissed);
    EXPECT_THAT(log,
                ElementsAre("Bind willDisappear", "Home willAppear", "Bind didDisappear", "Home didAppear"));
    EXPECT_EQ(main->presentedViewController(), nullptr);
    EXPECT_EQ(flow->presentingViewController(), nullptr);
    EXPECT_FALSE(flow->view()->superview());
}

// Whether the bar hides is decided at each push from the flags at that moment. It stays so while
// that push is on the stack: clearing Home's flag afterwards does not bring the bar back until
// Detail is popped.
TEST_F(NavigationControllerTest, TabBarHidesWhileAPushedScreenAskedForIt) {
    auto home = screen("Home");
    auto homeNav = ui::NavigationController::make(home);
    auto other = screen("Other");
    auto otherNav = ui::NavigationController::make(other);
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({homeNav, otherNav});
    show(tabs);
    ui::TabBar& bar = tabs->tabBar();

    // A screen that marks itself before the push, then clears the mark.
    home->setHidesBottomBarWhenPushed(true);
    auto detail = screen("Detail");
    homeNav->pushViewController(detail, false);
    home->setHidesBottomBarWhenPushed(false);
    EXPECT_TRUE(bar.isHidden());
    auto deeper = screen("Deeper");
    homeNav->pushViewController(deeper, false);
    EXPECT_TRUE(bar.isHidden());
    homeNav->popViewController(false);
    EXPECT_TRUE(bar.isHidden()) << "the screen under the top was still pushed hiding the bar";
    homeNav->popViewController(false);
    EXPECT_FALSE(bar.isHidden()) << "back on the tab's root";

    // A screen pushed with its own flag.
    auto rank = screen("Rank");
    rank->setHidesBottomBarWhenPushed(true);
    homeNav->pushViewController(rank, false);
    EXPECT_TRUE(bar.isHidden());
    // Another tab without pushed screens shows the bar.
    tabs->setSelectedIndex(1);
    EXPECT_FALSE(bar.isHidden());
    tabs->setSelectedIndex(0);
    EXPECT_TRUE(bar.isHidden());

    // A plain push keeps the bar.
    tabs->setSelectedIndex(1);
    otherNav->pushViewController(screen("Plain"), false);
    EXPECT_FALSE(bar.isHidden());
}

// A screen that asks for light status-bar content, used to tell its own answer apart from its
// bar's.
class LightScreen : public Screen {
  public:
    using Screen::Screen;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }
};

// A black navigation bar gives LightContent even over a plain screen. A presented navigation
// controller with a default bar gives Default, even though its screen asks for light content.
TEST_F(NavigationControllerTest, StatusBarFollowsTheControllerOnTop) {
    auto nav = ui::NavigationController::make(screen("Home"));
    nav->navigationBar().setBarStyle(ui::BarStyle::Black);
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({nav});
    show(tabs);
    EXPECT_EQ(ui::Application::shared().statusBarStyle(), ui::StatusBarStyle::LightContent) << "a black bar";

    auto plain = ui::NavigationController::make(std::make_shared<LightScreen>("Login", log));
    tabs->presentViewController(plain, false);
    EXPECT_EQ(ui::Application::shared().statusBarStyle(), ui::StatusBarStyle::Default)
        << "a navigation controller answers for its screens";
    plain->dismissViewController(false);
    EXPECT_EQ(ui::Application::shared().statusBarStyle(), ui::StatusBarStyle::LightContent);

    auto light = std::make_shared<LightScreen>("Web", log);
    // A LightScreen presented on its own answers for itself.
    tabs->presentViewController(light, false);
    EXPECT_EQ(ui::Application::shared().statusBarStyle(), ui::StatusBarStyle::LightContent);
}

// A screen with its own header in place of the bar: it hides the bar while it shows.
class BarlessScreen : public Screen {
  public:
    BarlessScreen(std::string name, Log& log, ui::StatusBarStyle style)
        : Screen(std::move(name), log), style_(style) {}
    void viewWillAppear(bool animated) override {
        Screen::viewWillAppear(animated);
        navigationController()->setNavigationBarHidden(true, animated);
    }
    void viewWillDisappear(bool animated) override {
        Screen::viewWillDisappear(animated);
        navigationController()->setNavigationBarHidden(false, animated);
    }
    ui::StatusBarStyle preferredStatusBarStyle() const override { return style_; }

  private:
    ui::StatusBarStyle style_;
};

// In each case the pushed screen's style is the opposite of what the bar gives, so the check can
// tell which of the two decided. Both are run unanimated and then animated.
TEST_F(NavigationControllerTest, WithTheBarHiddenTheScreenOnTopDecidesTheStatusBar) {
    using Style = ui::StatusBarStyle;
    struct Case {
        const char* name;
        ui::BarStyle bar;
        Style pushed;
    };
    const Case cases[] = {
        {"a light header over a default bar", ui::BarStyle::Default, Style::LightContent},
        {"a dark-text header over a black bar", ui::BarStyle::Black, Style::Default},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto nav = ui::NavigationController::make(std::make_shared<LightScreen>("Home", log));
        nav->navigationBar().setBarStyle(c.bar);
        auto tabs = std::make_shared<ui::TabBarController>();
        tabs->setViewControllers({nav});
        show(tabs);
        // With the bar shown, the controller's own answer is taken as the expected style, rather
        // than being written out for each bar style.
        const Style barStyle = nav->preferredStatusBarStyle();
        EXPECT_EQ(ui::Application::shared().statusBarStyle(), barStyle)
            << "a shown bar answers for its screens";

        for (bool animated : {false, true}) {
            nav->pushViewController(std::make_shared<BarlessScreen>("Income", log, c.pushed), animated);
            runFor(ui::ViewController::kTransitionDuration);
            EXPECT_EQ(ui::Application::shared().statusBarStyle(), c.pushed);
            nav->popViewController(animated);
            runFor(ui::ViewController::kTransitionDuration);
            EXPECT_EQ(ui::Application::shared().statusBarStyle(), barStyle) << "back when it leaves";
        }
    }
}

// The colours stand for the root (under), any screen in the middle (between) and the popped top
// (leaving). Half way through, the leaving screen must be drawn to the right of its start and
// above the root, and touches must be ignored.
TEST_F(NavigationControllerTest, APoppedScreenSlidesOffAboveTheScreenItUncovers) {
    constexpr base::TimeInterval kMove = ui::ViewController::kTransitionDuration;
    const gfx::Color under = gfx::Color::rgb255(200, 40, 40);
    const gfx::Color between = gfx::Color::rgb255(40, 200, 40);
    const gfx::Color leaving = gfx::Color::rgb255(40, 40, 200);
    struct Case {
        const char* how;
        int depth;
        std::function<void(ui::NavigationController&)> pop;
        base::TimeInterval lasts;
        double startsAt;  // of the width: where the leaving screen is when the pop is asked for
    };
    // The swipe case releases at 0.4 and so only runs the remaining 0.6 of the duration. Half way,
    // at 0.3 × kMove, its left edge must be past 0.4 × w + 1. Popping to the root from depth 3
    // must uncover the root and not the green middle screen.
    const Case cases[] = {
        {"the back item", 2, [](ui::NavigationController& nav) { nav.navigationBar().onBackButton(); }, kMove, 0},
        {"the end of a swipe back", 2,
         [](ui::NavigationController& nav) {
             ASSERT_TRUE(nav.beginInteractivePop());
             nav.updateInteractivePop(0.4);
             nav.finishInteractivePop();
         },
         0.6 * kMove, 0.4},
        {"back to the root", 3, [](ui::NavigationController& nav) { nav.popToRootViewController(true); }, kMove, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        auto nav = ui::NavigationController::make(coloured("A", under));
        show(nav);
        for (int i = 1; i < c.depth; ++i)
            nav->pushViewController(coloured("B", i + 1 == c.depth ? leaving : between), false);
        const double w = window->bounds().width(), y = window->bounds().height() / 2;
        // Finds the span of leaving-coloured pixels on the one-pixel row through the middle of the
        // window.
        auto leavingEdge = [&](const gfx::Image& shot) {
            return testsupport::inkBounds(
                shot, [&](gfx::Color p) { return testsupport::sameColor(p, leaving); }, gfx::Rect{0, y, w, 1});
        };

        c.pop(*nav);
        runFor(c.lasts / 2);
        gfx::Image shot = ui::ViewRenderer::snapshot(*window, 1);
        auto edge = leavingEdge(shot);
        if (!edge) {
            ADD_FAILURE() << "half way the leaving screen is drawn above the one it uncovers";
            // Without an edge, the remaining checks of this case have nothing to measure.
            continue;
        }
        EXPECT_GT(edge->minX(), c.startsAt * w + 1) << "it moved on";
        EXPECT_LT(edge->minX(), w - 1) << "but not all the way";
        EXPECT_EQ(edge->maxX(), w);
        // The point half way to the edge must show the root's colour.
        testsupport::expectColor(testsupport::at(shot, edge->minX() / 2, y), under, "the uncovered part");
        EXPECT_TRUE(ui::Application::shared().isIgnoringInteractionEvents()) << "no touch while it moves";

        // The extra 0.001 s carries the clock just past the end of the transition.
        runFor(c.lasts / 2 + 0.001);
        EXPECT_FALSE(ui::Application::shared().isIgnoringInteractionEvents()) << "touches again at its end";
        shot = ui::ViewRenderer::snapshot(*window, 1);
        EXPECT_FALSE(leavingEdge(shot)) << "gone at the end";
        testsupport::expectColor(testsupport::at(shot, w / 2, y), under, "the screen shown");
    }
}

// Home has its own header, so the bar is hidden at the root. Pushing Page shows it, and on the way
// back the bar must travel with Page and keep Page's item.
TEST_F(NavigationControllerTest, BackToABarlessScreenTheLeavingScreenKeepsItsBarUntilItHasGone) {
    constexpr base::TimeInterval kMove = ui::ViewController::kTransitionDuration;
    auto nav = ui::NavigationController::make(std::make_shared<BarlessScreen>("Home", log, ui::StatusBarStyle::Default));
    show(nav);
    ASSERT_TRUE(nav->isNavigationBarHidden());
    auto page = screen("Page");
    nav->pushViewController(page, false);
    ASSERT_FALSE(nav->isNavigationBarHidden());
    ui::NavigationBar& bar = nav->navigationBar();
    const double w = window->bounds().width();
    // presentation() gives the bar's frame as drawn mid-animation, and it is compared within half
    // a point. topItem must still be Page's item.
    auto barShownAt = [&](double x, const char* when) {
        EXPECT_FALSE(bar.isHidden()) << when;
        EXPECT_NEAR(bar.presentation().frame().minX(), x, 0.5) << when;
        EXPECT_EQ(bar.topItem(), &page->navigationItem()) << when << ": the leaving screen's own bar";
    };

    // Mid-swipe, long after any fade would have ended, and back again.
    ASSERT_TRUE(nav->beginInteractivePop());
    nav->updateInteractivePop(0.5);
    runFor(1);
    barShownAt(w / 2, "mid-swipe");
    // The hidden flag already holds the value for after the pop, while the drawn bar still follows
    // Page.
    EXPECT_TRUE(nav->isNavigationBarHidden()) << "the state it takes once the screen is gone";
    nav->cancelInteractivePop();
    runFor(kMove);
    barShownAt(0, "swipe cancelled");
    EXPECT_FALSE(nav->isNavigationBarHidden());

    // Released half way: the bar goes on with the screen and hides once both are gone.
    ASSERT_TRUE(nav->beginInteractivePop());
    nav->updateInteractivePop(0.5);
    nav->finishInteractivePop();
    // Released at 0.5, the bar is a quarter of the way through and lies between w/2 and the right
    // edge. After the full run it hides, and its frame is reset to x = 0.
    runFor(kMove / 4);
    EXPECT_FALSE(bar.isHidden());
    EXPECT_GT(bar.presentation().frame().minX(), w / 2 + 1);
    EXPECT_LT(bar.presentation().frame().minX(), w - 1);
    runFor(kMove);
    EXPECT_TRUE(bar.isHidden());
    EXPECT_EQ(bar.frame().minX(), 0);

    // The back item: the same.
    nav->pushViewController(page, false);
    ASSERT_FALSE(nav->isNavigationBarHidden());
    bar.onBackButton();
    runFor(kMove / 2);
    EXPECT_FALSE(bar.isHidden());
    EXPECT_EQ(bar.topItem(), &page->navigationItem());
    EXPECT_GT(bar.presentation().frame().minX(), 1);
    EXPECT_LT(bar.presentation().frame().minX(), w - 1);
    runFor(kMove / 2 + 0.001);
    EXPECT_TRUE(bar.isHidden());
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_EQ(bar.frame().minX(), 0);
}

// Page hides the tab bar, and the root has its own header. While Page leaves, the tab bar must be
// back beneath it: its colour, not the root's red, shows on the bar's row to the left of the
// leaving edge.
TEST_F(NavigationControllerTest, TheTabBarComingBackLiesBeneathTheLeavingScreen) {
    constexpr base::TimeInterval kMove = ui::ViewController::kTransitionDuration;
    const gfx::Color under = gfx::Color::rgb255(200, 40, 40);
    const gfx::Color leaving = gfx::Color::rgb255(40, 40, 200);
    // A root with a header of its own: hiding the navigation bar leaves the tab bar's part alone.
    auto root = std::make_shared<BarlessScreen>("A", log, ui::StatusBarStyle::Default);
    root->view()->setBackgroundColor(under);
    auto nav = ui::NavigationController::make(root);
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({nav});
    show(tabs);
    auto page = coloured("B", leaving);
    page->setHidesBottomBarWhenPushed(true);
    const double w = window->bounds().width();
    // y is the middle of the tab bar's row at the bottom of the window.
    const double y = window->bounds().height() - ui::TabBar::kHeight / 2;
    auto push = [&] {
        nav->pushViewController(page, false);
        ASSERT_TRUE(tabs->tabBar().isHidden());
    };

    struct Case {
        const char* how;
        std::function<void()> pop;
        base::TimeInterval lasts;
        bool popped;
    };
    // The cases are: a full back-item pop; a swipe released at 0.2 that finishes over the
    // remaining 0.8; a swipe at 0.8 given up, which returns over 0.8; and a swipe held at 0.2,
    // which has no own duration because runFor(1) sits inside it.
    const Case cases[] = {
        {"the back item", [&] { nav->navigationBar().onBackButton(); }, kMove, true},
        {"the end of a swipe back",
         [&] {
             nav->beginInteractivePop();
             nav->updateInteractivePop(0.2);
             nav->finishInteractivePop();
         },
         0.8 * kMove, true},
        {"a swipe given up",
         [&] {
             nav->beginInteractivePop();
             nav->updateInteractivePop(0.8);
             nav->cancelInteractivePop();
         },
         0.8 * kMove, false},
        {"mid-swipe",
         [&] {
             nav->beginInteractivePop();
             nav->updateInteractivePop(0.2);
             runFor(1);
         },
         0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        push();
        c.pop();
        runFor(c.lasts / 2);
        const gfx::Image shot = ui::ViewRenderer::snapshot(*window, 1);
        auto edge = testsupport::inkBounds(
            shot, [&](gfx::Color p) { return testsupport::sameColor(p, leaving); }, gfx::Rect{0, y, w, 1});
        ASSERT_TRUE(edge) << "the leaving screen covers its part of the tab bar's row";
        EXPECT_GT(edge->minX(), 1);
        EXPECT_EQ(edge->maxX(), w);
        const gfx::Color left = testsupport::at(shot, edge->minX() / 2, y);
        EXPECT_FALSE(testsupport::sameColor(left, under)) << "the tab bar shows where the screen has gone";

        // Only the held swipe is still running here; cancelling it lets every case settle before
        // the bar is checked.
        if (nav->isInteractivePopRunning()) nav->cancelInteractivePop();
        runFor(c.lasts + kMove);
        EXPECT_EQ(tabs->tabBar().superview(), tabs->view().get()) << "the bar is home again";
        EXPECT_EQ(tabs->tabBar().isHidden(), !c.popped);
        EXPECT_EQ(tabs->tabBar().frame().maxY(), window->bounds().height());
        // Cases that did not pop leave Page on the stack, so it is removed to let the next push
        // start from the root.
        if (!c.popped) nav->popViewController(false);
    }
}

// Records which controller each selection reported, by address.
class TabDelegate : public ui::TabBarControllerDelegate {
  public:
    std::vector<ui::ViewController*> selected;
    void didSelectViewController(ui::TabBarController&, ui::ViewController& vc) override {
        selected.push_back(&vc);
    }
};

// setSelectedIndex does not tell the delegate but still runs the appearance calls. Taps are told,
// even a tap on the tab already selected, which logs no appearance calls.
TEST_F(NavigationControllerTest, TabDelegateHearsOnlyTaps) {
    auto a = screen("A");
    auto b = screen("B");
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({a, b});
    auto delegate = std::make_shared<TabDelegate>();
    tabs->delegate = delegate;
    show(tabs);

    tabs->setSelectedIndex(1);
    EXPECT_THAT(delegate->selected, IsEmpty());
    EXPECT_THAT(log,
                ElementsAre("B didLoad", "A willDisappear", "B willAppear", "A didDisappear", "B didAppear"));
    log.clear();
    EXPECT_TRUE(tabs->tabBar().tapItem(0));
    EXPECT_THAT(delegate->selected, ElementsAre(a.get()));
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    tabs->tabBar().tapItem(0);
    EXPECT_THAT(delegate->selected, ElementsAre(a.get(), a.get())) << "a tap on the selected tab is told too";
    EXPECT_THAT(log, ElementsAre("B willDisappear", "A willAppear", "B didDisappear", "A didAppear"));
}

}  // namespace
