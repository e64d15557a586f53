/*
 * Tests the tile grid view: how it lays tiles out in columns and rows, the height it fits itself
 * to, the long-press edit state, tap reporting, drag reordering and deletion through a tile's
 * badge. makeGrid builds a grid of titled tiles, attaches the shared Recorder as delegate and lays
 * it out in the popup window. The driver's gestures then reach the tiles, and the Recorder logs
 * every delegate callback so the test can check the indices afterwards. runFor lets animations
 * finish, so frames can be compared with slotFrame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "articles/screens/MXMenuItemContainView.h"
#include "tests/widgets/PopupWindowFixture.h"

namespace tvk {
namespace {

// Delegate that only logs. Each vector keeps the callbacks' indices in arrival order, and tests
// read them after the gestures have run.
struct Recorder : MXMenuItemContainViewDelegate {
    std::vector<size_t> touched;
    std::vector<std::pair<size_t, size_t>> sorts;
    std::vector<size_t> deleted;
    // Whether the remaining tiles had started moving when the deletion was reported.
    bool othersMovingAtDelete = false;
    // makeGrid overwrites this, so it points at the most recently made grid.
    MXMenuItemContainView* grid = nullptr;

    void menuContainViewDidTouchedItem(MXMenuItemContainView&, MXMenuItem&, size_t index) override {
        touched.push_back(index);
    }
    void menuContainViewSortChanged(MXMenuItemContainView&, MXMenuItem&, size_t from, size_t to) override {
        sorts.emplace_back(from, to);
    }
    void menuContainViewDidDeleteItem(MXMenuItemContainView& view, MXMenuItem&, size_t index) override {
        deleted.push_back(index);
        // Samples the last remaining tile at the moment of the callback, which proves the report
        // comes after the others start moving. An empty grid gives false.
        othersMovingAtDelete = !view.items().empty() && view.items().back()->hasRunningAnimations();
    }
};

class MXMenuItemContainViewTest : public testsupport::PopupWindowFixture {
  protected:
    // Every tile starts at the same frame, and layout must move it to its slot. The title carries
    // the tile's starting index so titles() can follow reordering. One recorder serves every grid
    // made in a test.
    std::shared_ptr<MXMenuItemContainView> makeGrid(double width, size_t tiles) {
        auto grid = MXMenuItemContainView::make({0, 0, width, 300});
        MXMenuItemContainView::Items items;
        for (size_t i = 0; i < tiles; ++i) {
            auto item = MXMenuItem::make({20, 100, 50, 30});
            item->setTitle("频道" + std::to_string(i), ui::ControlStateNormal);
            items.push_back(item);
        }
        grid->setItems(items);
        grid->setDelegate(&recorder);
        recorder.grid = grid.get();
        window().addSubview(grid);
        // Forces the slot frames now, so the test reads laid-out frames rather than the starting
        // ones.
        window().layoutIfNeeded();
        return grid;
    }
    std::vector<std::string> titles(const MXMenuItemContainView& grid) {
        std::vector<std::string> out;
        // A tile with no title shows up as an empty string, which keeps the output one entry per
        // tile.
        for (auto& item : grid.items()) out.push_back(item->currentTitle().value_or(""));
        return out;
    }

    Recorder recorder;
};

TEST_F(MXMenuItemContainViewTest, LayoutFiguresAndFittedHeight) {
    struct Case {
        double width;
        size_t tiles;
        size_t columns;
        size_t rows;
        double space;
        double height;
    };
    // Expected figures, assuming 68-wide tiles and 20-point insets. At width 320, the 280 inner
    // points hold 4 columns (272), leaving 8 for 3 gaps, so 8/3. Five tiles take 2 rows. Height is
    // 30 plus 50 per row, so 130 here and 30 with no tiles.
    const Case cases[] = {
        {320, 5, 4, 2, 8.0 / 3, 130},
        {320, 0, 4, 0, 8.0 / 3, 30},
        {375, 9, 4, 3, (335.0 - 4 * 68) / 3, 180},
        // Too narrow for two columns: one column at the left inset, no division by zero.
        {100, 3, 1, 3, 2, 180},
        {40, 2, 1, 2, 2, 130},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        auto grid = makeGrid(c.width, c.tiles);
        EXPECT_EQ(grid->columnCount(), c.columns);
        EXPECT_EQ(grid->rowCount(), c.rows);
        EXPECT_NEAR(grid->realColumnSpace(), c.space, 1e-9);
        grid->autoAdjustHeightWithAnimated(false);
        EXPECT_DOUBLE_EQ(grid->frame().size.height, c.height);
        for (size_t i = 0; i < c.tiles; ++i) {
            const gfx::Rect f = grid->items()[i]->frame();
            EXPECT_TRUE(std::isfinite(f.origin.x));
            EXPECT_EQ(f, grid->slotFrame(i));
            EXPECT_GE(f.origin.x, 20);
            // A single column at the left inset can stick out of a narrow grid. At width 40 the
            // bound is max(20, 88) = 88, the right edge of a tile at x = 20.
            EXPECT_LE(f.maxX(), std::max(c.width - 20, 20 + 68.0) + 1e-9);
        }
        // Takes this case's grid out of the window before the next one is added.
        grid->removeFromSuperview();
    }
}

TEST_F(MXMenuItemContainViewTest, LongPressEntersTheEditStateOnlyWhereAllowed) {
    auto grid = makeGrid(320, 4);
    std::vector<bool> heard;
    // The subscription is held in sub so the observer keeps hearing changes for the rest of the
    // test.
    auto sub = grid->observeActiveItems([&](bool v) { heard.push_back(v); });
    EXPECT_TRUE(grid->items()[1]->deleteButton()->isHidden());
    driver().longPress(grid->items()[1].get());
    EXPECT_TRUE(grid->activeItems());
    for (auto& item : grid->items()) EXPECT_FALSE(item->deleteButton()->isHidden());
    EXPECT_EQ(heard, std::vector<bool>{true});
    // A long press must not also count as a tap.
    EXPECT_TRUE(recorder.touched.empty());

    // A tile added now joins active.
    auto late = MXMenuItem::make({0, 0, 50, 30});
    grid->addItem(late);
    EXPECT_TRUE(late->isActive());

    // makeGrid repoints recorder.grid here. With setShouldActiveItems(false), neither the gesture
    // nor the explicit setter can turn the edit state on.
    auto other = makeGrid(320, 3);
    other->setShouldActiveItems(false);
    driver().longPress(other->items()[1].get());
    other->setActiveItems(true);
    EXPECT_FALSE(other->activeItems());
    EXPECT_FALSE(other->items()[1]->isActive());
}

TEST_F(MXMenuItemContainViewTest, TapReportsTheTilesIndexAndTheFirstTileAnswersNothing) {
    auto grid = makeGrid(320, 3);
    // Marks tile 0 as the fixed first tile. Taps on it report nothing, a long press on it does not
    // activate the grid, it gets no delete badge and its title colour is fixed.
    grid->items()[0]->setFirstButton();
    driver().tap(grid->items()[2].get());
    driver().tap(grid->items()[0].get());
    driver().longPress(grid->items()[0].get());
    EXPECT_EQ(recorder.touched, std::vector<size_t>{2});
    EXPECT_FALSE(grid->activeItems());
    grid->setActiveItems(true);
    EXPECT_EQ(grid->items()[0]->deleteButton(), nullptr);
    EXPECT_EQ(grid->items()[0]->currentTitleColor(), gfx::Color::rgb255(0xFF, 0x80, 0x00));
}

TEST_F(MXMenuItemContainViewTest, DraggingReordersButNeverOverTheFirstTile) {
    // With 4 columns, tile 4 sits right under tile 0, so the first drag goes straight up onto the
    // fixed tile.
    auto grid = makeGrid(320, 6);
    grid->setActiveItems(true);
    // Straight up over the first tile: nothing moves, and the tile goes back to its slot.
    driver().drag(driver().centerOf(grid->items()[4].get()), driver().centerOf(grid->items()[0].get()));
    runFor(1);
    EXPECT_TRUE(recorder.sorts.empty());
    // The tile must also slide back to its slot, not stay where the finger let go.
    EXPECT_EQ(grid->items()[4]->frame(), grid->slotFrame(4));

    // Over the third tile: index 3 to 2.
    driver().drag(driver().centerOf(grid->items()[3].get()), driver().centerOf(grid->items()[2].get()));
    runFor(1);
    ASSERT_FALSE(recorder.sorts.empty());
    EXPECT_EQ(recorder.sorts.front(), std::make_pair(size_t{3}, size_t{2}));
    // Only tiles 2 and 3 trade places. runFor(1) lets every tile settle, so all six frames match
    // their slots.
    EXPECT_EQ(titles(*grid),
              (std::vector<std::string>{"频道0", "频道1", "频道3", "频道2", "频道4", "频道5"}));
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(grid->items()[i]->frame(), grid->slotFrame(i));
}

TEST_F(MXMenuItemContainViewTest, AnInactiveTileDoesNotDragAndACancelledDragPutsTheTileBack) {
    auto grid = makeGrid(320, 4);
    // The grid is not active, so the drag is ignored and tile 1 never leaves its slot.
    driver().drag(driver().centerOf(grid->items()[1].get()), {300, 250});
    runFor(1);
    EXPECT_EQ(grid->items()[1]->frame(), grid->slotFrame(1));

    grid->setActiveItems(true);
    auto touch = driver().touchDown(driver().centerOf(grid->items()[1].get()));
    // Ten 16 ms steps, each 15 points further down from the slot's centre, so the tile ends 150
    // points below.
    for (int i = 1; i <= 10; ++i) {
        runFor(0.016);
        driver().touchMove(touch, {grid->slotFrame(1).midX(), grid->slotFrame(1).midY() + 15.0 * i});
    }
    EXPECT_NE(grid->items()[1]->frame(), grid->slotFrame(1)) << "follows the finger";
    driver().touchCancel(touch);
    runFor(1);
    EXPECT_EQ(grid->items()[1]->frame(), grid->slotFrame(1));
    EXPECT_TRUE(recorder.sorts.empty());
}

TEST_F(MXMenuItemContainViewTest, TheBadgeDeletesAndReportsTheOldIndexOnceTheRestMoves) {
    auto grid = makeGrid(320, 6);
    grid->setActiveItems(true);
    auto victim = grid->items()[3];
    // tap returns whether the badge was hit. A missed tap would leave nothing to check.
    ASSERT_TRUE(driver().tap(victim->deleteButton().get()));
    EXPECT_EQ(recorder.deleted, std::vector<size_t>{3});
    EXPECT_TRUE(recorder.othersMovingAtDelete);
    EXPECT_EQ(grid->items().size(), 5u);
    EXPECT_FALSE(victim->isActive());
    EXPECT_EQ(victim->superview(), nullptr);
    // Five tiles in 4 columns need 2 rows, one fewer than before.
    EXPECT_EQ(grid->rowCount(), 2u);
    runFor(1);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(grid->items()[i]->frame(), grid->slotFrame(i));

    // Into another grid, flying in from where it was.
    auto other = makeGrid(320, 0);
    // The point given is where the tile starts before it animates into slot 0.
    other->addItem(victim, {10, 10});
    EXPECT_EQ(other->items().size(), 1u);
    runFor(1);
    EXPECT_EQ(victim->frame(), other->slotFrame(0));
}

}  // namespace
}  // namespace tvk
