/*
 * Tests of View's subview tree, geometry, hit testing, autoresizing, layout passes and window
 * moves, each on views made inside the test. The tree keeps children in order, bottom first, with
 * a weak link up to the superview. The frame is derived from centre, bounds size and transform.
 * Hit testing, autoresizing, layout and window announcements each walk the tree from the given
 * view down.
 */
#include <gtest/gtest.h>

#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

using gfx::Point;
using gfx::Rect;
using ui::View;

class ViewTest : public testsupport::TestEnvironment {};

// Subviews are kept bottom to top. Adding a child that is already present moves it to the end
// instead of adding it twice, so a, b, c and then a again gives b, c, a.
TEST_F(ViewTest, AddingAChildAgainMovesItToTheTopAndSiblingsKeepTheirOrder) {
    auto parent = View::make({0, 0, 100, 100});
    auto a = View::make(), b = View::make(), c = View::make();
    parent->addSubview(a);
    parent->addSubview(b);
    parent->addSubview(c);
    parent->addSubview(a);
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{b, c, a}));

    // Inserting a below b puts it at index 0, giving a, b, c. Bringing a to the front then gives
    // b, c, a, and sending c to the back gives c, b, a.
    parent->insertSubviewBelow(a, b.get());
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{a, b, c}));
    parent->bringSubviewToFront(a.get());
    parent->sendSubviewToBack(c.get());
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{c, b, a}));

    // Moving to another parent leaves the first.
    auto other = View::make();
    // Taking b into another parent removes it from the first, which is left with c and a.
    other->addSubview(b);
    EXPECT_EQ(b->superview(), other.get());
    EXPECT_EQ(parent->subviews().size(), 2u);

    // A view cannot become its own ancestor's child.
    a->addSubview(parent);
    EXPECT_EQ(parent->superview(), nullptr);
}

// The link up to the superview is weak. Once the only shared pointer to parent goes at the end of
// the block, the child's superview reads null.
TEST_F(ViewTest, TheSuperviewIsNotKeptAliveByItsChildren) {
    auto child = View::make();
    {
        auto parent = View::make();
        parent->addSubview(child);
        EXPECT_EQ(child->superview(), parent.get());
    }
    EXPECT_EQ(child->superview(), nullptr);
}

TEST_F(ViewTest, RemovingAViewHeldOnlyByItsSuperviewIsSafe) {
    auto parent = View::make();
    std::weak_ptr<View> weak;
    {
        auto child = View::make();
        weak = child;
        parent->addSubview(child);
    }
    // After the block, the superview holds the only strong reference. The temporary from lock()
    // keeps the child alive to the end of this statement, so removeFromSuperview finishes on a
    // live object and the view is freed just after.
    weak.lock()->removeFromSuperview();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(parent->subviews().empty());
}

// The search checks the view itself first, then each child's whole subtree in order before the
// next child. So deep, under a, is met before b, though both carry tag 2.
TEST_F(ViewTest, ViewWithTagSearchesDepthFirstIncludingItself) {
    auto root = View::make();
    auto a = View::make(), b = View::make(), deep = View::make();
    a->setTag(1);
    deep->setTag(2);
    b->setTag(2);
    root->addSubview(a);
    a->addSubview(deep);
    root->addSubview(b);
    EXPECT_EQ(root->viewWithTag(2), deep.get());
    EXPECT_EQ(a->viewWithTag(1), a.get());
    EXPECT_EQ(root->viewWithTag(9), nullptr);
}

TEST_F(ViewTest, FrameFollowsCentreBoundsAndTransform) {
    auto v = View::make({10, 20, 100, 50});
    // The centre is the origin plus half the size: (10 + 50, 20 + 25) = (60, 45). The bounds keep
    // the size at origin zero.
    EXPECT_EQ(v->center(), (Point{60, 45}));
    EXPECT_EQ(v->bounds(), (Rect{0, 0, 100, 50}));
    // A quarter turn about the centre swaps the box to 50 by 100 around (60, 45), so the frame
    // origin becomes (60 - 25, 45 - 50) = (35, -5).
    v->setTransform(gfx::AffineTransform::rotation(M_PI / 2));
    Rect f = v->frame();
    EXPECT_NEAR(f.origin.x, 35, 1e-9);
    EXPECT_NEAR(f.origin.y, -5, 1e-9);
    EXPECT_NEAR(f.size.width, 50, 1e-9);
    EXPECT_NEAR(f.size.height, 100, 1e-9);
}

TEST_F(ViewTest, ConvertsPointsThroughOffsetsBoundsOriginsAndTurns) {
    auto root = View::make({0, 0, 400, 400});
    auto scroller = View::make({10, 20, 200, 200});
    scroller->setBounds({0, 50, 200, 200});  // scrolled down by 50
    auto child = View::make({5, 60, 40, 40});
    root->addSubview(scroller);
    scroller->addSubview(child);
    // Trace of (1, 2): adding child's origin (5, 60) gives (6, 62) in scroller's bounds.
    // Subtracting the bounds origin (0, 50) gives (6, 12). Adding scroller's frame origin (10, 20)
    // gives (16, 32) in root.
    EXPECT_EQ(child->convertPointToView({1, 2}, root.get()), (Point{16, 32}));
    EXPECT_EQ(root->convertPointToView({16, 32}, child.get()), (Point{1, 2}));

    auto turned = View::make({100, 100, 20, 10});
    root->addSubview(turned);
    turned->setTransform(gfx::AffineTransform::rotation(M_PI));
    // Half a turn about the centre (110, 105): the bounds corner (0, 0) lies (-10, -5) from the
    // bounds centre (10, 5), turns to (10, 5) and lands at (120, 110). Converting back applies the
    // inverse.
    Point p = turned->convertPointToView({0, 0}, root.get());
    EXPECT_NEAR(p.x, 120, 1e-9);
    EXPECT_NEAR(p.y, 110, 1e-9);
    Point back = turned->convertPointFromView(p, root.get());
    EXPECT_NEAR(back.x, 0, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
}

TEST_F(ViewTest, HitTestingSkipsHiddenTransparentAndNonInteractiveViews) {
    struct Case {
        const char* name;
        std::function<void(View&)> change;
        bool reachesChild;
    };
    // Each change goes on the middle view, which covers the whole root. A hidden, nearly
    // transparent (alpha below 0.01) or non-interactive middle view keeps the hit from its child,
    // while root still contains (15, 15).
    const Case cases[] = {
        {"plain", [](View&) {}, true},
        {"hidden", [](View& v) { v.setHidden(true); }, false},
        {"alpha below 0.01", [](View& v) { v.setAlpha(0.005); }, false},
        {"faint but visible", [](View& v) { v.setAlpha(0.02); }, true},
        {"interaction off", [](View& v) { v.setUserInteractionEnabled(false); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = View::make({0, 0, 100, 100});
        auto middle = View::make({0, 0, 100, 100});
        auto child = View::make({10, 10, 20, 20});
        root->addSubview(middle);
        middle->addSubview(child);
        c.change(*middle);
        View* hit = root->hitTest({15, 15});
        EXPECT_EQ(hit == child.get(), c.reachesChild);
        // Whatever the middle view does, the root still answers for itself.
        EXPECT_EQ(hit == nullptr, false);
    }
}

TEST_F(ViewTest, HitTestingPrefersTheTopmostChildAndStopsOutsideTheParent) {
    auto root = View::make({0, 0, 100, 100});
    auto below = View::make({0, 0, 50, 50});
    auto above = View::make({0, 0, 50, 50});
    auto outside = View::make({120, 0, 20, 20});
    root->addSubview(below);
    root->addSubview(above);
    root->addSubview(outside);
    // above was added last, so it is topmost and is tried first. The point (125, 5) is outside the
    // root's 100-point width, so the root rejects it before trying any child.
    EXPECT_EQ(root->hitTest({10, 10}), above.get());
    // A child sticking out of its parent draws there but takes no touches there.
    EXPECT_EQ(root->hitTest({125, 5}), nullptr);
}

TEST_F(ViewTest, HitTestingUsesAnOverriddenPointInside) {
    struct PassThrough : View {
        bool pointInside(const Point&) const override { return false; }
    };
    auto root = View::make({0, 0, 100, 100});
    auto overlay = std::make_shared<PassThrough>();
    overlay->setFrame({0, 0, 100, 100});
    auto below = View::make({0, 0, 100, 100});
    root->addSubview(below);
    root->addSubview(overlay);
    // overlay is topmost and covers the point, but its pointInside answers false, so the search
    // goes on to below.
    EXPECT_EQ(root->hitTest({50, 50}), below.get());
}

// The parent grows by 100 in each direction, shared among the flexible parts in proportion to
// their current sizes. Margins and width of 20, 60 and 20 take +20, +60 and +20, giving x 40 and
// width 120. Two margins of 20 take +50 each, giving x 70. With all six flexible, top 10, height
// 30 and bottom 10 take +20, +60 and +20, giving y 30 and height 90.
TEST_F(ViewTest, AutoresizingSharesTheSizeChangeAmongFlexibleParts) {
    using namespace ui;
    struct Case {
        const char* name;
        unsigned mask;
        Rect expected;
    };
    // Child at x 20, width 60 in a 100-wide parent (right margin 20), grown to 200 wide and 150 high.
    const Case cases[] = {
        {"none", AutoresizingNone, {20, 10, 60, 30}},
        {"flexible width", AutoresizingFlexibleWidth, {20, 10, 160, 30}},
        {"flexible left margin", AutoresizingFlexibleLeftMargin, {120, 10, 60, 30}},
        {"flexible right margin", AutoresizingFlexibleRightMargin, {20, 10, 60, 30}},
        {"both margins", AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin, {70, 10, 60, 30}},
        {"margins and width",
         AutoresizingFlexibleLeftMargin | AutoresizingFlexibleWidth | AutoresizingFlexibleRightMargin,
         {40, 10, 120, 30}},
        {"all six", AutoresizingFlexibleAll, {40, 30, 120, 90}},
        {"flexible height", AutoresizingFlexibleHeight, {20, 10, 60, 130}},
        {"flexible top margin", AutoresizingFlexibleTopMargin, {20, 110, 60, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = View::make({0, 0, 100, 50});
        auto child = View::make({20, 10, 60, 30});
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        parent->setFrame({0, 0, 200, 150});
        Rect f = child->frame();
        EXPECT_NEAR(f.origin.x, c.expected.origin.x, 1e-9);
        EXPECT_NEAR(f.origin.y, c.expected.origin.y, 1e-9);
        EXPECT_NEAR(f.size.width, c.expected.size.width, 1e-9);
        EXPECT_NEAR(f.size.height, c.expected.size.height, 1e-9);
    }
}

TEST_F(ViewTest, AutoresizingFollowsNestedChangesAndCanBeTurnedOff) {
    auto parent = View::make({0, 0, 100, 100});
    auto child = View::make({0, 0, 100, 100});
    auto grandchild = View::make({0, 0, 100, 10});
    child->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    grandchild->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    parent->addSubview(child);
    child->addSubview(grandchild);
    // The parent's +200 in width goes to the child's width and from there to the grandchild's, one
    // level at a time.
    parent->setFrame({0, 0, 300, 100});
    EXPECT_EQ(grandchild->frame().size.width, 300);

    // With subview autoresizing off on the parent, its shrink leaves the child at 300 wide.
    parent->setAutoresizesSubviews(false);
    parent->setFrame({0, 0, 50, 100});
    EXPECT_EQ(child->frame().size.width, 300);
}

TEST_F(ViewTest, LayoutRunsOncePerRequestParentsFirst) {
    struct Recorder : View {
        std::vector<std::string>* log;
        std::string name;
        void layoutSubviews() override { log->push_back(name); }
    };
    std::vector<std::string> log;
    auto parent = std::make_shared<Recorder>();
    auto child = std::make_shared<Recorder>();
    parent->log = child->log = &log;
    parent->name = "parent";
    child->name = "child";
    parent->addSubview(child);
    parent->layoutIfNeeded();
    // The second call finds nothing pending. On the first, the parent logs before the child.
    parent->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"parent", "child"}));

    // A size change asks for layout; a move does not.
    log.clear();
    // Same size, new origin: no layout is requested.
    child->setFrame({5, 5, 0, 0});
    parent->layoutIfNeeded();
    EXPECT_TRUE(log.empty());
    // Only the child's size changed, so only the child lays out.
    child->setFrame({5, 5, 10, 10});
    parent->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"child"}));

    // A constraint's new constant asks its view (and the view's parent) for layout.
    log.clear();
    auto height = ui::LayoutConstraint::make(ui::LayoutConstraint::Attribute::Height, 20);
    child->addConstraint(height);
    parent->layoutIfNeeded();  // adding it lays out once
    log.clear();
    // Setting the constant it already has requests nothing.
    height->setConstant(20);
    parent->layoutIfNeeded();
    EXPECT_TRUE(log.empty());
    height->setConstant(44);
    parent->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"parent", "child"}));
}

TEST_F(ViewTest, MovingIntoAndOutOfAWindowIsAnnouncedToTheWholeSubtree) {
    struct Watcher : View {
        std::vector<std::string>* log;
        // willMoveToWindow gets the destination window, or null when leaving; didMoveToWindow
        // reads window() after the move.
        void willMoveToWindow(ui::Window* w) override { log->push_back(w ? "will enter" : "will leave"); }
        void didMoveToWindow() override { log->push_back(window() ? "entered" : "left"); }
    };
    std::vector<std::string> log;
    auto window = ui::Window::make();
    auto container = View::make();
    auto watcher = std::make_shared<Watcher>();
    watcher->log = &log;
    container->addSubview(watcher);
    // container has no window yet, so nothing is announced.
    EXPECT_TRUE(log.empty());
    // The watcher is a grandchild here, and the move reaches it through container.
    window->addSubview(container);
    EXPECT_EQ(watcher->window(), window.get());
    container->removeFromSuperview();
    EXPECT_EQ(log, (std::vector<std::string>{"will enter", "entered", "will leave", "left"}));
}

}  // namespace
