#pragma once

#include <memory>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "shopping/screens/FSOHeader.h"
#include "shopping/screens/FSOListView.h"

namespace tvk {

// "我的试用": the member's trial orders by status, one paged list per tab.
class ShoppingOrderVC : public ui::ViewController, public ui::ScrollViewDelegate {
  public:
    static constexpr double kTop = 64;

    static std::shared_ptr<ShoppingOrderVC> make() { return std::make_shared<ShoppingOrderVC>(); }

    const std::shared_ptr<FSOHeader>& header() const { return header_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    long kNumberOfPages() const { return numberOfPages_; }
    // A list per page, or nothing where none was built yet.
    const std::vector<std::shared_ptr<FSOListView>>& listViews() const { return listViews_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  private:
    void loadScrollViewWithPage(long page);

    std::shared_ptr<FSOHeader> header_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    long numberOfPages_ = 0;
    std::vector<std::shared_ptr<FSOListView>> listViews_;
};

}  // namespace tvk
