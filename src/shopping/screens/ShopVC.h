/*
 * Tabbed screen of trial items built on PagedTabsVC, which asks makePage for one ShoppingListView
 * per page. Each tab selection is passed on to the menu view's highlight. selectTab dereferences
 * menuView_, so that view must exist before any tab is selected.
 */
#pragma once

#include <memory>

#include "shopping/screens/ShopMenuView.h"
#include "shopping/screens/ShoppingListView.h"
#include "widgets/PagedTabsVC.h"

namespace tvk {

// "免费试用": trial items by type, one paged grid per tab.
class ShopVC : public PagedTabsVC<ShoppingListView> {
  public:
    static std::shared_ptr<ShopVC> make() { return std::make_shared<ShopVC>(); }

    const std::shared_ptr<ShopMenuView>& menuView() const { return menuView_; }

    void viewDidLoad() override;

  protected:
    std::shared_ptr<ShoppingListView> makePage(long page, const gfx::Rect& frame) override;
    void selectTab(long index) override { menuView_->setSelectedIndex(index); }

  private:
    std::shared_ptr<ShopMenuView> menuView_;
};

}  // namespace tvk
