/*
 * Checks how a collection view applies item insertions, deletions, moves, batched updates and
 * interactive drags. Each test changes Tiles' names first and only then tells the grid, which
 * animates for 0.3 s. The cell of an item that stays must be the same object afterwards, sitting
 * on its new layout frame, and the data source must be asked for cells only for new items. When
 * the reported changes do not match the new count, the grid reloads everything, and a drag can be
 * dropped only where canMoveItemAtIndexPath allows.
 */
#include <string>
#include <vector>

#include "platform/ui/CollectionView.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ui::IndexPath;

// Named tiles in one section; each cell carries its tile's name in its tag's place (by position).
class Tiles : public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
  public:
    std::vector<std::string> names{"A", "B", "C", "D"};
    // Counts calls for new cells, so a test can tell reused cells from made ones.
    int cellsMade = 0;
    // Each completed interactive move as a pair of from and to.
    std::vector<std::pair<IndexPath, IndexPath>> moves;

    int numberOfItemsInSection(ui::CollectionView&, int) override { return int(names.size()); }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& v,
                                                                   const IndexPath& ip) override {
        ++cellsMade;
        return v.dequeueReusableCell("Cell", ip);
    }
    // The tile at position 0 can never be dragged.
    bool canMoveItemAtIndexPath(ui::CollectionView&, const IndexPath& ip) override { return ip.row != 0; }
    void moveItemAtIndexPath(ui::CollectionView&, const IndexPath& from, const IndexPath& to) override {
        moves.emplace_back(from, to);
        // The name is copied before the erase, then reinserted at the destination so the names
        // match the grid after the drop.
        auto name = names[size_t(from.row)];
        names.erase(names.begin() + from.row);
        names.insert(names.begin() + to.row, name);
    }
};

class CollectionViewUpdatesTest : public testsupport::TestEnvironment {
  protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        ui::CollectionViewFlowLayout layout;
        // 100 + 10 + 100 + 10 + 100 = 320, so three tiles fit on each line.
        layout.itemSize = {100, 50};
        layout.minimumInteritemSpacing = 10;
        layout.minimumLineSpacing = 10;
        grid = ui::CollectionView::make({0, 0, 320, 480}, layout);
        grid->registerCellClass<ui::CollectionViewCell>("Cell");
        grid->setDataSource(tiles);
        grid->setDelegate(tiles);
        // Laying out now makes the cells exist before the first test captures them.
        grid->layoutIfNeeded();
    }

    // The cell views in item order.
    std::vector<ui::CollectionViewCell*> cells() {
        std::vector<ui::CollectionViewCell*> list;
        // Raw pointers suffice because the grid keeps its cells alive. The list only serves
        // identity and frame checks.
        for (int i = 0; i < grid->numberOfItemsInSection(0); ++i)
            list.push_back(grid->cellForItemAtIndexPath({0, i}).get());
        return list;
    }

    std::shared_ptr<Tiles> tiles = std::make_shared<Tiles>();
    std::shared_ptr<ui::CollectionView> grid;
};

TEST_F(CollectionViewUpdatesTest, CellsOfStayingItemsFollowTheirItems) {
    auto before = cells();
    grid->selectItem({0, 1}, false);  // B
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<int> from;  // the old position each new item's cell came from, -1: a new cell
    };
    const std::vector<Case> cases{
        {"insert at the front",
         [&] {
             tiles->names.insert(tiles->names.begin(), "N");
             grid->insertItemsAtIndexPaths({{0, 0}});
         },
         {-1, 0, 1, 2, 3}},
        {"delete the fourth",
         [&] {
             tiles->names.erase(tiles->names.begin() + 3);
             grid->deleteItemsAtIndexPaths({{0, 3}});
         },
         {0, 1, 2, 4}},
        {"move the first to the end",
         [&] {
             std::rotate(tiles->names.begin(), tiles->names.begin() + 1, tiles->names.end());
             grid->moveItemAtIndexPath({0, 0}, {0, 3});
         },
         {1, 2, 3, 0}},
    };
    for (const auto& c : cases) {
        const int made = tiles->cellsMade;
        c.change();
        runFor(0.3);
        const auto after = cells();
        ASSERT_EQ(after.size(), c.from.size()) << c.what;
        for (size_t i = 0; i < after.size(); ++i) {
            if (c.from[i] < 0) continue;
            // Compared with the cells of the previous case, since before is reset after each case.
            EXPECT_EQ(after[i], before[size_t(c.from[i])]) << c.what << ": item " << i;
            EXPECT_EQ(after[i]->frame(), grid->frameForItemAtIndexPath({0, int(i)})) << c.what;
        }
        // Only items marked -1 may cause a new cell, one call each.
        EXPECT_EQ(tiles->cellsMade - made, int(std::count(c.from.begin(), c.from.end(), -1))) << c.what;
        before = after;
    }
    // B went 1 → 2 (insert) → 2 (delete after it) → 1 (move).
    EXPECT_EQ(grid->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 1}}));
    EXPECT_EQ(tiles->names, (std::vector<std::string>{"A", "B", "D", "N"}));
}

TEST_F(CollectionViewUpdatesTest, CountsThatDoNotAddUpReloadEverything) {
    tiles->names = {"X"};
    // Four old items plus one insertion should make five, but the data source now reports one. The
    // grid falls back to a full reload from the data source.
    grid->insertItemsAtIndexPaths({{0, 4}});
    EXPECT_EQ(grid->numberOfItemsInSection(0), 1);
    EXPECT_EQ(grid->visibleCells().size(), 1u);
}

TEST_F(CollectionViewUpdatesTest, BatchedUpdatesApplyOnceAndCompleteAfterTheAnimation) {
    bool done = false;
    tiles->names = {"B", "C", "D", "E"};
    // Deleting one item and inserting one leaves 4 − 1 + 1 = 4, which matches the new names. Both
    // changes apply as a single update.
    grid->performBatchUpdates(
        [&] {
            grid->deleteItemsAtIndexPaths({{0, 0}});
            grid->insertItemsAtIndexPaths({{0, 3}});
        },
        [&](bool finished) { done = finished; });
    // The completion waits for the animation and then reports finished true.
    EXPECT_FALSE(done);
    runFor(0.3);
    EXPECT_TRUE(done);
    EXPECT_EQ(grid->numberOfItemsInSection(0), 4);
}

TEST_F(CollectionViewUpdatesTest, ADraggedTileLandsWhereItIsDroppedOnlyWhereMovesAreAllowed) {
    EXPECT_FALSE(grid->beginInteractiveMovementForItemAtIndexPath({0, 0})) << "the first tile is fixed";
    auto dragged = grid->cellForItemAtIndexPath({0, 3});
    ASSERT_TRUE(grid->beginInteractiveMovementForItemAtIndexPath({0, 3}));
    grid->updateInteractiveMovementTargetPosition({150, 10});
    EXPECT_EQ(dragged->center(), (gfx::Point{150, 10})) << "the tile follows the finger";
    grid->updateInteractiveMovementTargetPosition(grid->frameForItemAtIndexPath({0, 1}).center());
    grid->endInteractiveMovement();
    runFor(0.3);
    EXPECT_EQ(tiles->moves.size(), 1u);
    // D, dropped on the center of position 1, moves from 3 to 1, giving A,D,B,C. The dragged cell
    // keeps serving D and settles on that frame.
    EXPECT_EQ(tiles->names, (std::vector<std::string>{"A", "D", "B", "C"}));
    EXPECT_EQ(grid->cellForItemAtIndexPath({0, 1}), dragged);
    EXPECT_EQ(dragged->frame(), grid->frameForItemAtIndexPath({0, 1}));

    // Dropped on the fixed tile: it goes home and nothing moves.
    ASSERT_TRUE(grid->beginInteractiveMovementForItemAtIndexPath({0, 2}));
    // Position 0 refuses moves, so the drop makes no data-source call and B's cell returns to its
    // own frame.
    grid->updateInteractiveMovementTargetPosition(grid->frameForItemAtIndexPath({0, 0}).center());
    grid->endInteractiveMovement();
    runFor(0.3);
    EXPECT_EQ(tiles->moves.size(), 1u);
    EXPECT_EQ(grid->cellForItemAtIndexPath({0, 2})->frame(), grid->frameForItemAtIndexPath({0, 2}));
}

}  // namespace
