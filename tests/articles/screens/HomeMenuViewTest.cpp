/*
 * Tests HomeMenuView alone in a popup window: the collapsed bar of chosen channels, and the editor
 * with its selected and unselected grids for adding, removing and reordering. The fixture hands
 * the menu two shared name vectors through setSelectedTops and reads the menu's edits straight
 * from them. Callbacks record the index reported after a change, a tile chosen outside edit mode,
 * and bar taps, so each test can check what was reported and when.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "articles/screens/HomeMenuView.h"
#include "tests/widgets/PopupWindowFixture.h"

namespace tvk {
namespace {

using Names = HomeMenuView::Names;

class HomeMenuViewTest : public testsupport::PopupWindowFixture {
  protected:
    void SetUp() override {
        PopupWindowFixture::SetUp();
        // The frame is the opened editor's size; collapsed, the menu is 44 high.
        menu = HomeMenuView::make({0, 20, 375, 598});
        menu->setActive(false);
        menu->topsDidChangeBlock = [this](HomeMenuView&, long index) { changes.push_back(index); };
        menu->menuItemTouchedWhenUnactiveBlock = [this](HomeMenuView&, long index) {
            chosen.push_back(index);
        };
        menu->listBar()->itemTouchedBlock = [this](BYListBar&, const std::string& name, long index) {
            barTaps.emplace_back(name, index);
        };
        menu->setSelectedTops(selected, unselected);
        window().addSubview(menu);
        runFor(1);
    }

    // Opens the editor through the arrow and stops the test if it did not open.
    void open() {
        ASSERT_TRUE(driver().tap(menu->arrow().get()));
        runFor(1);
        ASSERT_TRUE(menu->isActive());
    }
    MXMenuItem* tile(MXMenuItemContainView& grid, const std::string& title) {
        for (auto& item : grid.items()) {
            if (item->currentTitle() == title) return item.get();
        }
        return nullptr;
    }
    ui::View* barButton(const std::string& name) {
        for (auto& b : menu->listBar()->btnLists()) {
            if (b->currentTitle() == name) return b.get();
        }
        return nullptr;
    }
    void tapTile(MXMenuItemContainView& grid, const std::string& title) {
        auto* t = tile(grid, title);
        ASSERT_TRUE(t) << title;
        driver().tap(t);
        runFor(1);
    }

    std::shared_ptr<Names> selected = std::make_shared<Names>(Names{"热门", "科技", "财经", "娱乐"});
    std::shared_ptr<Names> unselected = std::make_shared<Names>(Names{"体育", "汽车"});
    std::shared_ptr<HomeMenuView> menu;
    std::vector<long> changes;
    std::vector<long> chosen;
    std::vector<std::pair<std::string, long>> barTaps;
};

TEST_F(HomeMenuViewTest, TheBarShowsTheChosenChannelsAndReportsATapOnAnotherName) {
    EXPECT_EQ(menu->frame().size.height, 44);
    EXPECT_EQ(menu->listBar()->itemNames(), *selected);
    EXPECT_EQ(menu->listBar()->selectedIndex(), 0);
    // Four buttons 55 wide each.
    EXPECT_EQ(menu->listBar()->contentSize().width, 4 * 55);

    ASSERT_TRUE(driver().tap(barButton("财经")));
    runFor(1);
    EXPECT_EQ(barTaps, (std::vector<std::pair<std::string, long>>{{"财经", 2}}));
    EXPECT_EQ(menu->listBar()->selectedIndex(), 2);
    // The highlight sits under index 2: 2 × 55 = 110.
    EXPECT_EQ(menu->listBar()->btnBackView()->frame().origin.x, 110);
    EXPECT_EQ(menu->listBar()->selectedButton()->titleLabel()->font(), gfx::Font::boldSystemFont(17));

    driver().tap(barButton("财经"));
    runFor(1);
    EXPECT_EQ(barTaps.size(), 1u) << "the selected name does nothing";
}

TEST_F(HomeMenuViewTest, AddingAndRemovingChannelsChangesTheListsAndKeepsTheCurrentOneWherePossible) {
    menu->listBar()->setSelectedIndex(2);  // 财经
    open();
    EXPECT_EQ(menu->frame().size.height, 598);
    EXPECT_FALSE(menu->deleteBar()->isHidden());
    EXPECT_EQ(menu->deleteBar()->sortBtn()->currentTitle(), "排序删除");

    // Adding appends at the end; the current channel stays.
    tapTile(*menu->unselectedContainView(), "体育");
    EXPECT_EQ(*selected, (Names{"热门", "科技", "财经", "娱乐", "体育"}));
    EXPECT_EQ(*unselected, (Names{"汽车"}));
    EXPECT_EQ(menu->listBar()->itemNames(), *selected);
    // The change reports the current channel's index, still 2.
    EXPECT_EQ(changes, std::vector<long>{2});
    ASSERT_TRUE(tile(*menu->selectedContainView(), "体育"));
    // The new tile takes the fifth slot, index 4.
    EXPECT_EQ(tile(*menu->selectedContainView(), "体育")->frame(), menu->selectedContainView()->slotFrame(4));

    // Edit mode, then remove a channel left of the current one: same channel, new index.
    driver().tap(menu->deleteBar()->sortBtn().get());
    EXPECT_TRUE(menu->selectedContainView()->activeItems());
    EXPECT_EQ(menu->deleteBar()->sortBtn()->currentTitle(), "完成");
    EXPECT_FALSE(menu->deleteBar()->hitText()->isHidden());
    // 科技 (index 1) lies left of 财经, so 财经 moves from 2 to 1 and 科技 goes to the end of the
    // unselected names.
    tapTile(*menu->selectedContainView(), "科技");
    EXPECT_EQ(*selected, (Names{"热门", "财经", "娱乐", "体育"}));
    EXPECT_EQ(*unselected, (Names{"汽车", "科技"}));
    EXPECT_EQ(changes.back(), 1);

    // Removing the current one selects the first.
    tapTile(*menu->selectedContainView(), "财经");
    EXPECT_EQ(changes.back(), 0);
    EXPECT_EQ(menu->listBar()->selectedIndex(), 0);

    // The first channel never leaves.
    tapTile(*menu->selectedContainView(), "热门");
    EXPECT_EQ(selected->front(), "热门");
    EXPECT_EQ(changes.size(), 3u);

    // The grids and the divider stack up.
    runFor(1);
    EXPECT_EQ(menu->sectionView()->frame().origin.y, menu->selectedContainView()->frame().size.height);
    EXPECT_EQ(menu->unselectedContainView()->frame().origin.y, menu->sectionView()->frame().maxY());
}

TEST_F(HomeMenuViewTest, AReorderAppliesOnceWhenTheEditModeEnds) {
    open();
    // A long press enters edit mode and sets the switch's title.
    driver().longPress(tile(*menu->selectedContainView(), "科技"));
    EXPECT_EQ(menu->deleteBar()->sortBtn()->currentTitle(), "完成") << "the grid's edit mode sets the switch";
    auto& grid = *menu->selectedContainView();
    // Dragging 娱乐 onto 财经 swaps them in the shared names only; the bar and the change report wait
    // for edit mode to end.
    driver().drag(driver().centerOf(tile(grid, "娱乐")), driver().centerOf(tile(grid, "财经")));
    runFor(1);
    EXPECT_EQ(*selected, (Names{"热门", "科技", "娱乐", "财经"}));
    EXPECT_TRUE(menu->itemsHaveSort());
    EXPECT_EQ(menu->listBar()->itemNames(), (Names{"热门", "科技", "财经", "娱乐"})) << "bar waits";
    EXPECT_TRUE(changes.empty());

    driver().tap(menu->deleteBar()->sortBtn().get());
    EXPECT_FALSE(grid.activeItems());
    EXPECT_EQ(menu->listBar()->itemNames(), *selected);
    // Ending edit mode applies the order once and reports the current index, 0.
    EXPECT_EQ(changes, std::vector<long>{0});
    EXPECT_EQ(menu->deleteBar()->sortBtn()->currentTitle(), "排序");
    EXPECT_FALSE(menu->itemsHaveSort());

    // Closing the editor in edit mode applies a pending reorder too.
    grid.setActiveItems(true);
    driver().drag(driver().centerOf(tile(grid, "财经")), driver().centerOf(tile(grid, "科技")));
    runFor(1);
    ASSERT_TRUE(menu->itemsHaveSort());
    driver().tap(menu->arrow().get());
    runFor(1);
    EXPECT_FALSE(menu->isActive());
    EXPECT_EQ(menu->frame().size.height, 44);
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_EQ(menu->listBar()->itemNames(), *selected);
}

TEST_F(HomeMenuViewTest, AChosenChannelTappedOutsideTheEditModeIsShownAndTheEditorCloses) {
    open();
    // Outside edit mode a tile is a choice: index 3 is reported, the editor closes and the lists
    // stay as they were.
    tapTile(*menu->selectedContainView(), "娱乐");
    EXPECT_EQ(chosen, std::vector<long>{3});
    EXPECT_FALSE(menu->isActive());
    EXPECT_TRUE(menu->deleteBar()->isHidden());
    EXPECT_TRUE(changes.empty());

    // The divider's "完成" closes as well.
    open();
    ASSERT_TRUE(driver().tap(driver().findByText("完成")));
    runFor(1);
    EXPECT_FALSE(menu->isActive());
}

}  // namespace
}  // namespace tvk
