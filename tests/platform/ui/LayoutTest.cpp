/*
 * Checks layout in two parts. Constraints place a child relative to its parent and to a sibling
 * header, and are solved again at each layoutIfNeeded after a constant or the parent's size
 * changes. Scroll views inside navigation and tab bar controllers get insets for the bars over
 * them. Each inset case builds its own window and controller stack.
 */
#include <string>
#include <vector>

#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ui::LayoutConstraint;
using A = LayoutConstraint::Attribute;

using LayoutTest = testsupport::TestEnvironment;

TEST_F(LayoutTest, ConstraintsPlaceAndSizeTheirViewsInTheSuperviewsLayout) {
    auto parent = ui::View::make({0, 0, 320, 480});
    auto header = ui::View::make({0, 0, 10, 10});
    auto child = ui::View::make({0, 0, 10, 10});
    parent->addSubview(header);
    parent->addSubview(child);
    header->addConstraint(LayoutConstraint::make(A::Top, 64));
    header->addConstraint(LayoutConstraint::make(A::Left, 0));
    header->addConstraint(LayoutConstraint::make(A::Right, 0));
    // Pinned to the top at 64, full width and 37 tall: frame (0, 64, 320, 37).
    header->addConstraint(LayoutConstraint::make(A::Height, 37));

    struct Case {
        const char* what;
        std::vector<std::shared_ptr<LayoutConstraint>> rules;
        gfx::Rect expected;
    };
    // Centred: x = (320 - 200) / 2 = 60 and y = 480 - 100 - 40 = 340. Pinned: the top sits at the
    // header's bottom, 64 + 37 = 101, the width is 320 - 15 - 15 = 290 and the height 480 - 101 =
    // 379. Half: 0.5 x 320 = 160, with the height left at the reset 10.
    const std::vector<Case> cases{
        {"a fixed size centred",
         {LayoutConstraint::make(A::Width, 200), LayoutConstraint::make(A::Height, 40),
          LayoutConstraint::make(A::CenterX, 0), LayoutConstraint::make(A::Bottom, 100)},
         {60, 340, 200, 40}},
        {"pinned between the header and the bottom",
         {LayoutConstraint::make(A::Top, header, A::Bottom, 1, 0), LayoutConstraint::make(A::Leading, 15),
          LayoutConstraint::make(A::Trailing, 15), LayoutConstraint::make(A::Bottom, 0)},
         {15, 101, 290, 379}},
        {"half the parent's width",
         {LayoutConstraint::make(A::Width, parent, A::Width, 0.5, 0)},
         {0, 0, 160, 10}},
    };
    for (const auto& c : cases) {
        // Walks a copy, since removing constraints changes the list being walked. The frame reset
        // then keeps each case from inheriting the results of earlier ones.
        for (const auto& old : std::vector(child->constraints())) child->removeConstraint(old.get());
        child->setFrame({0, 0, 10, 10});
        for (const auto& rule : c.rules) child->addConstraint(rule);
        parent->layoutIfNeeded();
        EXPECT_EQ(header->frame(), (gfx::Rect{0, 64, 320, 37})) << c.what;
        EXPECT_EQ(child->frame(), c.expected) << c.what;
    }

    // A new constant moves the view at the next layout; so does a new size of the parent.
    auto width = child->constraints().front();
    width->setConstant(20);
    parent->layoutIfNeeded();
    // 0.5 x 320 + 20 = 180; after the parent widens to 400, 0.5 x 400 + 20 = 220, and the header
    // follows to 400.
    EXPECT_EQ(child->frame().width(), 180);
    parent->setFrame({0, 0, 400, 480});
    parent->layoutIfNeeded();
    EXPECT_EQ(header->frame().width(), 400);
    EXPECT_EQ(child->frame().width(), 220);
}

TEST_F(LayoutTest, ScrollViewInsetsFollowTheBarsTheContentRunsUnder) {
    struct Case {
        const char* what;
        bool adjusts;
        bool barHidden;
        bool inTabs;
        gfx::EdgeInsets expected;
    };
    // Insets are (top, left, bottom, right): 64 under the navigation bar and 49 over the tab bar.
    // With adjusting off, the list's own top inset of 10 stays and no bar is added.
    const std::vector<Case> cases{
        {"under a navigation bar over a tab bar", true, false, true, {64, 0, 49, 0}},
        {"under a navigation bar alone", true, false, false, {64, 0, 0, 0}},
        {"the bar hidden", true, true, false, {0, 0, 0, 0}},
        {"turned off: the screen's own insets stay", false, false, true, {10, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        auto screen = std::make_shared<ui::ViewController>();
        screen->setAutomaticallyAdjustsScrollViewInsets(c.adjusts);
        auto list = ui::ScrollView::make({0, 0, 375, 667});
        list->setContentSize({375, 2000});
        if (!c.adjusts) list->setContentInset({10, 0, 0, 0});
        screen->view()->addSubview(list);
        auto nav = ui::NavigationController::make(screen);
        nav->setNavigationBarHidden(c.barHidden, false);
        auto window = ui::Window::make();
        if (c.inTabs) {
            auto tabs = std::make_shared<ui::TabBarController>();
            tabs->setViewControllers({nav});
            window->setRootViewController(tabs);
        } else {
            window->setRootViewController(nav);
        }
        // Only the root controller is assigned before checking; no layout call is made.
        EXPECT_EQ(list->contentInset(), c.expected) << c.what;
        if (c.adjusts) {
            EXPECT_EQ(list->scrollIndicatorInsets(), c.expected) << c.what;
            // The offset is minus the top inset, so the content rests just below the bar.
            EXPECT_EQ(list->contentOffset().y, -c.expected.top) << c.what << ": resting at the top";
        }
    }
}

TEST_F(LayoutTest, AScreenPushedWithoutTheTabBarLosesTheBottomInsetAndKeepsItsOwn) {
    auto root = std::make_shared<ui::ViewController>();
    auto nav = ui::NavigationController::make(root);
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({nav});
    auto window = ui::Window::make();
    window->setRootViewController(tabs);

    auto pushed = std::make_shared<ui::ViewController>();
    auto list = ui::ScrollView::make({0, 0, 375, 667});
    list->setContentInset({0, 0, 5, 0});  // the screen's own part
    pushed->view()->addSubview(list);
    pushed->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(pushed, false);
    // The navigation bar's 64 is added at the top, but with the tab bar hidden its 49 is not,
    // which leaves the list's own bottom 5.
    EXPECT_EQ(list->contentInset(), (gfx::EdgeInsets{64, 0, 5, 0}));
}

}  // namespace
