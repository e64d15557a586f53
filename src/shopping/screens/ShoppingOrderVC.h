/*
 * Declares the trial-order screen as a paged-tab controller: FSOListView pages, an FSOHeader tab
 * bar whose selection drives the pages, and selectTab sending page changes back to the header.
 */
#pragma once

#include <memory>

#include "shopping/screens/FSOHeader.h"
#include "shopping/screens/FSOListView.h"
#include "widgets/PagedTabsVC.h"

namespace tvk {

// "我的试用": the member's trial orders by status, one paged list per tab.
class ShoppingOrderVC : public PagedTabsVC<FSOListView> {
  public:
    static std::shared_ptr<ShoppingOrderVC> make() { return std::make_shared<ShoppingOrderVC>(); }

    const std::shared_ptr<FSOHeader>& header() const { return header_; }

    void viewDidLoad() override;

  protected:
    // Page 3 lists the done status, and every other page lists status page + 1.
    std::shared_ptr<FSOListView> makePage(long page, const gfx::Rect& frame) override;
    void selectTab(long index) override { header_->setSelectedIndex(index); }
    long pageAfterSwipe(double offsetX, double width) const override;

  private:
    std::shared_ptr<FSOHeader> header_;
};

}  // namespace tvk
