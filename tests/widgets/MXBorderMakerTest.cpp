/*
 * Tests MXBorderMaker, a subview that mx_showBorder adds to a host view to draw lines along chosen
 * edges. The block passed in configures the maker. Reading top, left, bottom, right or all adds
 * those sides with the default colour and width current at that moment. The chained mxb_ setters
 * then change the start and end insets, colour and width. lines() reports each line in host
 * coordinates and is recomputed after layout. Each line's stroke is twice its visible width, since
 * only the half inside the view shows. Showing again replaces the previous maker, and
 * mx_removeBoarder detaches it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/MXBorderMaker.h"
#include "widgets/ViewHooks.h"

namespace tvk {
namespace {

using Line = MXBorderMaker::Line;

// View hooks are installed after the base setup for each test. Every test uses a fresh 320 by 44
// host.
class MXBorderMakerTest : public testsupport::TestEnvironment {
  protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        installViewHooks();
    }

    std::shared_ptr<ui::View> view = ui::View::make({0, 0, 320, 44});
};

// The stroke is centred on the edge and clipped to the view, so only half of it shows. A visible
// width of 0.5 gives a lineWidth of 1.
void expectLine(const Line& line, gfx::Point from, gfx::Point to, gfx::Color color, double visibleWidth) {
    EXPECT_EQ(line.from, from);
    EXPECT_EQ(line.to, to);
    EXPECT_EQ(line.color, color);
    EXPECT_DOUBLE_EQ(line.lineWidth, visibleWidth * 2);
}

TEST_F(MXBorderMakerTest, OnlySidesThatWereReadAreDrawn) {
    // Only top is read, so there is one line. Start 15 trims its beginning, giving (15,0) to
    // (320,0).
    mx_showBorder(*view, [](MXBorderMaker& make) { make.top().mxb_start(15).mxb_color(gfx::Color::red()); });
    auto maker = mx_borderMaker(*view);
    ASSERT_TRUE(maker);
    const auto lines = maker->lines();
    ASSERT_EQ(lines.size(), 1u);
    expectLine(lines[0], {15, 0}, {320, 0}, gfx::Color::red(), 0.5);
}

TEST_F(MXBorderMakerTest, AllDrawsFourDefaultLinesOnTheEdges) {
    mx_showBorder(*view, [](MXBorderMaker& make) { make.all(); });
    const auto lines = mx_borderMaker(*view)->lines();
    ASSERT_EQ(lines.size(), 4u);
    const gfx::Color black = gfx::Color::black();
    // all() yields the sides in the order top, left, bottom, right. Each is black with a visible
    // width of 0.5.
    expectLine(lines[0], {0, 0}, {320, 0}, black, 0.5);
    expectLine(lines[1], {0, 0}, {0, 44}, black, 0.5);
    expectLine(lines[2], {0, 44}, {320, 44}, black, 0.5);
    expectLine(lines[3], {320, 0}, {320, 44}, black, 0.5);
}

TEST_F(MXBorderMakerTest, SettersChainOnSidesAndOnAll) {
    mx_showBorder(*view, [](MXBorderMaker& make) {
        // Setters chained on all() reach all four sides, and the later width on right overrides
        // only that side. Start 2 and end 3 trim both ends: top runs from x 2 to 320 - 3 = 317,
        // and left from y 2 to 44 - 3 = 41.
        make.all().mxb_color(gfx::Color::blue()).mxb_width(1).mxb_start(2).mxb_end(3);
        make.right().mxb_width(2);
    });
    const auto lines = mx_borderMaker(*view)->lines();
    ASSERT_EQ(lines.size(), 4u);
    expectLine(lines[0], {2, 0}, {317, 0}, gfx::Color::blue(), 1);
    expectLine(lines[1], {0, 2}, {0, 41}, gfx::Color::blue(), 1);
    expectLine(lines[2], {2, 44}, {317, 44}, gfx::Color::blue(), 1);
    expectLine(lines[3], {320, 2}, {320, 41}, gfx::Color::blue(), 2);
}

TEST_F(MXBorderMakerTest, DefaultsApplyOnlyToSidesReadAfterwards) {
    mx_showBorder(*view, [](MXBorderMaker& make) {
        make.top();
        // Defaults take effect only when a side is read. Top keeps black and 0.5, giving lineWidth
        // 1, while bottom gets red and 2, giving lineWidth 4.
        make.defaultColor = gfx::Color::red();
        make.defaultWidth = 2;
        make.bottom();
    });
    const auto lines = mx_borderMaker(*view)->lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].color, gfx::Color::black());
    EXPECT_DOUBLE_EQ(lines[0].lineWidth, 1);
    EXPECT_EQ(lines[1].color, gfx::Color::red());
    EXPECT_DOUBLE_EQ(lines[1].lineWidth, 4);
}

TEST_F(MXBorderMakerTest, ShowingAgainLeavesOneMakerFromTheSecondBlock) {
    mx_showBorder(*view, [](MXBorderMaker& make) { make.top(); });
    auto first = mx_borderMaker(*view);
    // A plain subview added between the two shows means the new maker must be placed above it.
    view->addSubview(ui::View::make({0, 0, 10, 10}));
    mx_showBorder(*view, [](MXBorderMaker& make) { make.left().mxb_color(gfx::Color::green()); });

    int makers = 0;
    // Counting the maker subviews proves that the first maker was removed and hidden, not stacked
    // under the second.
    for (auto& child : view->subviews()) makers += dynamic_cast<MXBorderMaker*>(child.get()) != nullptr;
    EXPECT_EQ(makers, 1);
    EXPECT_TRUE(first->isHidden());
    EXPECT_FALSE(first->superview());
    auto second = mx_borderMaker(*view);
    EXPECT_EQ(view->subviews().back(), second) << "the maker is the top subview";
    ASSERT_EQ(second->lines().size(), 1u);
    EXPECT_EQ(second->lines()[0].color, gfx::Color::green());
    // The maker takes no touches, so it does not get in the way of the host's own hit testing.
    EXPECT_FALSE(second->isUserInteractionEnabled());

    // Removal detaches the maker, and lookup then finds nothing.
    mx_removeBoarder(*view);
    EXPECT_FALSE(mx_borderMaker(*view));
    EXPECT_FALSE(second->superview());
    // A null block still installs a maker, only one with no lines.
    mx_showBorder(*view, nullptr);
    ASSERT_TRUE(mx_borderMaker(*view));
    EXPECT_TRUE(mx_borderMaker(*view)->lines().empty());
}

TEST_F(MXBorderMakerTest, LinesFollowTheViewsSizeAndRedrawAfterLayout) {
    mx_showBorder(*view, [](MXBorderMaker& make) { make.bottom(); });
    auto maker = mx_borderMaker(*view);
    view->layoutIfNeeded();
    // displayGeneration counts redraws. It must rise after the size change and layout.
    const auto generation = maker->displayGeneration();

    view->setFrame({0, 0, 200, 60});
    view->layoutIfNeeded();
    EXPECT_GT(maker->displayGeneration(), generation);
    ASSERT_EQ(maker->lines().size(), 1u);
    // The bottom line follows the new size, moving to y 60 and running to x 200.
    EXPECT_EQ(maker->lines()[0].from, (gfx::Point{0, 60}));
    EXPECT_EQ(maker->lines()[0].to, (gfx::Point{200, 60}));
}

TEST_F(MXBorderMakerTest, LabelKeepsItsMakerAboveLaterSubviews) {
    auto label = ui::Label::make({0, 0, 100, 30});
    mx_showBorder(*label, [](MXBorderMaker& make) { make.bottom(); });
    auto badge = ui::View::make({0, 0, 10, 10});
    // A label re-lays out its subviews. After a subview is added later, layout must put the maker
    // back on top.
    label->addSubview(badge);
    label->setNeedsLayout();
    label->layoutIfNeeded();
    EXPECT_EQ(label->subviews().back(), mx_borderMaker(*label));
}

TEST_F(MXBorderMakerTest, LineShowsItsWidthInsideTheViewOnly) {
    auto box = ui::View::make({0, 0, 40, 20});
    box->setBackgroundColor(gfx::Color::white());
    mx_showBorder(*box, [](MXBorderMaker& make) { make.left().mxb_width(2).mxb_color(gfx::Color::red()); });
    const gfx::Image image = ui::ViewRenderer::snapshot(*box, 1, true);
    // Width 2 on the left edge colours pixel columns 0 and 1 red. Column 2 and the far edge stay
    // white, so nothing is drawn outside the view.
    EXPECT_EQ(image.pixelAt(0, 10), gfx::Color::red());
    EXPECT_EQ(image.pixelAt(1, 10), gfx::Color::red());
    EXPECT_EQ(image.pixelAt(2, 10), gfx::Color::white());
    EXPECT_EQ(image.pixelAt(39, 10), gfx::Color::white());
}

}  // namespace
}  // namespace tvk
