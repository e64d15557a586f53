/*
 * Sets up the shop's paged tab screen, with the menu driving which page is selected.
 */
#include "shopping/screens/ShopVC.h"

namespace tvk {

void ShopVC::viewDidLoad() {
    PagedTabsVC::viewDidLoad();
    setTitle("免费试用");
    view()->setBackgroundColor(gfx::Color::white());
    menuView_ = ShopMenuView::make(tabBarFrame(ShopMenuView::kHeight));
    addTabBar(menuView_, static_cast<long>(menuView_->buttons().size()));
    menuView_->didChangeSelectedBlock = [block = selectionBlock()](ShopMenuView&, long index) {
        block(index);
    };
    // The tab is selected again now that the block is set, since the constructor's selection ran
    // without one.
    menuView_->setSelectedIndex(0);
}

std::shared_ptr<ShoppingListView> ShopVC::makePage(long page, const gfx::Rect& frame) {
    // Page 0 shows item type 1.
    return ShoppingListView::make(frame, page + 1);
}

}  // namespace tvk
