#pragma once

#include <memory>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "shopping/screens/ShopMenuView.h"
#include "shopping/screens/ShoppingListView.h"

namespace tvk {

// "免费试用": trial items by type, one paged grid per tab.
class ShopVC : public ui::ViewController, public ui::ScrollViewDelegate {
  public:
    static constexpr double kTop = 64;

    static std::shared_ptr<ShopVC> make() { return std::make_shared<ShopVC>(); }

    const std::shared_ptr<ShopMenuView>& menuView() const { return menuView_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    long kNumberOfPages() const { return numberOfPages_; }
    // A grid per page, or nothing where none was made yet.
    const std::vector<std::shared_ptr<ShoppingListView>>& listViews() const { return listViews_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  private:
    void loadScrollViewWithPage(long page);

    std::shared_ptr<ShopMenuView> menuView_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    long numberOfPages_ = 0;
    std::vector<std::shared_ptr<ShoppingListView>> listViews_;
};

}  // namespace tvk
