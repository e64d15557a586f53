/*
 * Checks the flow layout's geometry for a section header and a grid of items, and checks that only
 * items on screen get cells. It also checks that a tap, made either directly or as a touch through
 * a window, selects an item through the delegate. Items serves as both data source and delegate,
 * and grid() wires it into a 320 × 480 view with a 20-point header.
 */
#include <gmock/gmock.h>

#include "platform/ui/CollectionView.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ::testing::ElementsAre;
using ui::IndexPath;

class Items : public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
  public:
    // Read by numberOfItemsInSection, so a change takes effect only when the view next asks, for
    // instance on a new layout.
    int count = 3;
    std::vector<IndexPath> selected;
    int numberOfItemsInSection(ui::CollectionView&, int) override { return count; }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& v,
                                                                   const IndexPath& ip) override {
        return v.dequeueReusableCell("Cell", ip);
    }
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElement(ui::CollectionView& v,
                                                                            const std::string& kind,
                                                                            const IndexPath& ip) override {
        return v.dequeueReusableSupplementaryView(kind, "Header", ip);
    }
    void didSelectItemAtIndexPath(ui::CollectionView&, const IndexPath& ip) override {
        selected.push_back(ip);
    }
};

class CollectionViewTest : public testsupport::TestEnvironment {
  protected:
    // The two-column grid of a 320-point wide screen: items half the width less 2.5, 5 apart.
    std::shared_ptr<ui::CollectionView> grid(double itemHeight) {
        ui::CollectionViewFlowLayout layout;
        // 157.5 + 5 + 157.5 = 320, so exactly two items fit on each line.
        layout.itemSize = {320 / 2.0 - 2.5, itemHeight};
        layout.minimumLineSpacing = 5;
        layout.minimumInteritemSpacing = 5;
        layout.headerReferenceSize = {0, 20};
        auto view = ui::CollectionView::make({0, 0, 320, 480}, layout);
        view->registerCellClass<ui::CollectionViewCell>("Cell");
        view->registerSupplementaryView(ui::CollectionView::kSectionHeader, "Header",
                                        [] { return std::make_shared<ui::CollectionReusableView>(); });
        view->setDataSource(items);
        view->setDelegate(items);
        return view;
    }

    std::shared_ptr<Items> items = std::make_shared<Items>();
};

TEST_F(CollectionViewTest, FlowLayoutFillsTwoColumns) {
    auto view = grid(210);
    EXPECT_EQ(view->frameForSupplementaryElement(ui::CollectionView::kSectionHeader, 0),
              gfx::Rect(0, 0, 320, 20));
    // The first line starts at y = 20, below the header.
    EXPECT_EQ(view->frameForItemAtIndexPath({0, 0}), gfx::Rect(0, 20, 157.5, 210));
    // The second column starts at 157.5 + 5 = 162.5.
    EXPECT_EQ(view->frameForItemAtIndexPath({0, 1}), gfx::Rect(162.5, 20, 157.5, 210));
    EXPECT_EQ(view->frameForItemAtIndexPath({0, 2}), gfx::Rect(0, 235, 157.5, 210));
    // The first line starts at 20 and the second at 20 + 210 + 5 = 235. The content ends at 235 +
    // 210 = 445, which fits within 480, so all three items have cells.
    EXPECT_EQ(view->contentSize().height, 445);
    EXPECT_EQ(view->visibleCells().size(), 3u);
    EXPECT_TRUE(view->supplementaryView(ui::CollectionView::kSectionHeader, 0));

    // Section insets and wider spacing: three 90-point items in 300 points spread edge to edge.
    ui::CollectionViewFlowLayout layout;
    layout.itemSize = {90, 50};
    layout.sectionInset = {10, 10, 10, 10};
    layout.minimumInteritemSpacing = 5;
    items->count = 4;
    view->setCollectionViewLayout(layout);
    EXPECT_EQ(view->frameForItemAtIndexPath({0, 0}).origin, (gfx::Point{10, 10}));
    // The inset leaves 300 points. Three 90-point items leave 30, which are split into two gaps of
    // 15, so the third item sits at x = 10 + 2 × (90 + 15) = 220.
    EXPECT_EQ(view->frameForItemAtIndexPath({0, 2}).origin, (gfx::Point{220, 10}));
    // The wrapped line starts at 10 + 50 + 10 = 70, which shows a line spacing of 10 when it is
    // left unset.
    EXPECT_EQ(view->frameForItemAtIndexPath({0, 3}).origin, (gfx::Point{10, 70}))
        << "the last line keeps left";
}

TEST_F(CollectionViewTest, OnlyVisibleItemsHaveCellsAndTapsSelect) {
    items->count = 30;
    auto view = grid(240);
    auto first = view->indexPathsForVisibleItems();
    // The lines start at y = 20, 265 and 510. Only the first two reach into 480 points, giving
    // four items.
    EXPECT_EQ(first.size(), 4u);  // two lines of 240 reach into 480 points
    view->setContentOffset({0, 20 + 245 * 5});
    // The offset 20 + 5 × 245 = 1245 is the top of the sixth line, whose left item is index 10.
    EXPECT_EQ(view->indexPathsForVisibleItems().front(), (IndexPath{0, 10}));

    view->tapItem({0, 11});
    EXPECT_THAT(items->selected, ElementsAre(IndexPath{0, 11}));
    EXPECT_TRUE(view->cellForItemAtIndexPath({0, 11})->isSelected());

    auto window = ui::Window::make({0, 0, 320, 480});
    window->addSubview(view);
    gfx::Rect item = view->frameForItemAtIndexPath({0, 12});
    // The view sits at the window's origin, so window coordinates equal content coordinates less
    // the content offset.
    auto touch = window->beginTouch({item.midX(), item.midY() - view->contentOffset().y});
    window->endTouch(touch);
    EXPECT_THAT(items->selected, ElementsAre(IndexPath{0, 11}, IndexPath{0, 12}));
}

}  // namespace
