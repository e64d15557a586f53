/*
 * Drives the shop screen through ShoppingScreenFixture's fake server and UI driver: the marker
 * under a three-button menu, a paging scroll view holding one item grid per item type, page loads
 * that replace or append items and switch infinite scrolling by batch size, and a tapped cell
 * pushing the item's detail. Each test queues a server answer, opens the screen, then waits for
 * requests or visible state before checking.
 */
#include <algorithm>

#include "shopping/screens/FSLCells.h"
#include "shopping/screens/ShopVC.h"
#include "shopping/screens/ShoppingDetailVC.h"
#include "tests/shopping/screens/ShoppingScreenFixture.h"
#include "widgets/ScrollViewPullRefresh.h"

namespace tvk::shoptest {
namespace {

class ShopVCTest : public ShoppingScreenFixture {
  protected:
    // Shows a fresh screen and runs the loop briefly before handing it back.
    std::shared_ptr<ShopVC> open() {
        auto vc = ShopVC::make();
        show(vc);
        runFor(1);
        return vc;
    }
    // Item idx values in the list's element order.
    std::vector<int32_t> ids(const ShoppingListView& list) {
        std::vector<int32_t> out;
        for (const auto& i : list.elements()) out.push_back(i.idx());
        return out;
    }
};

// Selection moves out of order and picks index 1 twice, so the marker must jump straight to each
// tab's x and stay put on a repeat pick; only the button whose tag equals the index has an orange
// title.
TEST(ShopMenuViewTest, MarkerSitsUnderTheSelectedTab) {
    auto menu = ShopMenuView::make({0, 64, 320, 37});
    EXPECT_NEAR(menu->bottomLineView()->frame().size.width, 94.67, 0.01);
    const double xs[] = {8, 111.67, 215.33};
    for (long i : {2L, 0L, 1L, 1L}) {
        menu->setSelectedIndex(i);
        EXPECT_NEAR(menu->bottomLineView()->frame().origin.x, xs[i], 0.01) << i;
        for (const auto& button : menu->buttons()) {
            EXPECT_EQ(button->titleColorForState(ui::ControlStateNormal),
                      std::optional(button->tag() == i ? gfx::Color::orange() : gfx::Color::black()));
        }
    }
}

// The third grid is built only once its tab is shown, and the scroll offset is the page times the
// view width. Afterwards three requests have gone out, one per type 1 to 3, sorted because they
// need not arrive in tab order. Grid cells are half the width less 2.5, 210 high for free items
// and 240 for commission items.
TEST_F(ShopVCTest, TabsPageTheGridsOfTheThreeTypes) {
    server.answer(kItemsPath, itemsReply(4));
    auto vc = open();
    EXPECT_EQ(vc->title(), "免费试用");
    const double w = vc->scrollView()->frame().size.width;
    struct Step {
        const char* what;
        std::function<void()> act;
        bool thirdBuilt;
        long shown;
    };
    const Step steps[] = {
        {"opening", [] {}, false, 0},
        {"tap 问答任务", [&] { driver().tap(driver().findByText("问答任务")); }, true, 2},
        {"swipe back one page", [&] { vc->scrollView()->flingToPage(1); }, true, 1},
        {"tap 佣金活动 again", [&] { driver().tap(driver().findByText("佣金活动")); }, true, 1},
    };
    for (const auto& step : steps) {
        step.act();
        runFor(1);
        EXPECT_EQ(vc->listViews()[2] != nullptr, step.thirdBuilt) << step.what;
        EXPECT_DOUBLE_EQ(vc->scrollView()->contentOffset().x, static_cast<double>(step.shown) * w)
            << step.what;
    }
    std::vector<int32_t> types;
    waitFor([&] { return requests(kItemsPath) >= 3; });
    for (const auto& p : server.requestMessages<PBGetShoppingItemsParams>(kItemsPath))
        types.push_back(p.type());
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<int32_t>{1, 2, 3}));
    // Two columns; commission items are taller.
    const auto free = vc->listViews()[0]->collectionView()->collectionViewLayout().itemSize;
    const auto commission = vc->listViews()[1]->collectionView()->collectionViewLayout().itemSize;
    EXPECT_EQ(free.width, w / 2 - 2.5);
    EXPECT_EQ(free.height, 210);
    EXPECT_EQ(commission.height, 240);
}

TEST_F(ShopVCTest, PagesReplaceAppendAndStopAtAShortBatch) {
    struct Case {
        int count;
        bool loadsMore;
    };
    server.answer(kItemsPath, itemsReply(0));
    auto vc = open();
    auto& list = *vc->listViews()[0];
    // Two lists load on opening, so both first requests are waited for before the answers change.
    waitFor([&] { return requests(kItemsPath) >= 2; });
    runFor(1);
    // A batch of 30 leaves infinite scrolling on while 29 or 0 turns it off, so 30 counts as a
    // full page. Asking for page 0 replaces the list each time, which is why the item count equals
    // the batch.
    for (const Case c : {Case{29, false}, Case{30, true}, Case{0, false}, Case{30, true}}) {
        server.answer(kItemsPath, itemsReply(c.count));
        list.getShoppingItemsWithPage(0);
        waitFor([&] { return list.collectionView()->numberOfItemsInSection(0) == c.count; });
        runFor(1);
        EXPECT_EQ(infiniteScrollingEnable(*list.collectionView()), c.loadsMore) << c.count;
    }
    // Page 1 appends two items to the last 30, making 32, and being short it turns loading off
    // again.
    server.answer(kItemsPath, itemsReply(2, ShoppingItemTypeFree, 31));
    list.getShoppingItemsWithPage(1);
    waitFor([&] { return list.elements().size() == 32; });
    EXPECT_EQ(server.requestMessages<PBGetShoppingItemsParams>(kItemsPath).back().page(), 1);
    EXPECT_FALSE(infiniteScrollingEnable(*list.collectionView()));
}

TEST_F(ShopVCTest, ATappedItemOpensItsDetail) {
    server.answer(kItemsPath, itemsReply(3));
    // The detail fetch fails with status 500, yet the tap still pushes the detail screen for the
    // item.
    server.answer(kDetailPath, testsupport::Reply::raw("", 500));
    auto vc = open();
    auto& list = *vc->listViews()[0];
    waitFor([&] { return list.elements().size() == 3; });
    runFor(1);
    // Item 1 of section 0 is the second cell, showing the fixture's item with idx 2.
    auto cell = std::dynamic_pointer_cast<FSLFreeCell>(list.collectionView()->cellForItemAtIndexPath({0, 1}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleLabel()->text(), item(2).title());
    EXPECT_TRUE(cell->isAuto()) << "item 2 is reviewed automatically";
    screenshot("shopping-shop");
    list.collectionView()->tapItem({0, 1});
    runFor(1);
    auto detail = std::dynamic_pointer_cast<ShoppingDetailVC>(navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->itemIdx(), 2);
}

}  // namespace
}  // namespace tvk::shoptest
