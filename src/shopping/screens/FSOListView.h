#pragma once

#include <memory>
#include <vector>

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "shopping/MShopping.h"

namespace tvk {

// One status tab of the order screen: the kept first page at once, then the server's pages, with
// pull-to-refresh, load-more and cancelling of orders still in review or in operation.
class FSOListView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    using Orders = MShopping::Orders;
    static constexpr double kRowHeight = 145;
    static constexpr double kRowHeightWithToobar = 195;
    // A page this long may have another after it.
    static constexpr size_t kPageSize = 30;

    // Starts loading the first page at once.
    static std::shared_ptr<FSOListView> make(const gfx::Rect& frame, int32_t status);
    FSOListView(const gfx::Rect& frame, int32_t status);
    ~FSOListView() override;

    void setVc(const std::shared_ptr<ui::ViewController>& vc) { vc_ = vc; }
    int32_t status() const { return status_; }
    int32_t currentPage() const { return currentPage_; }
    const Orders& elements() const { return elements_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    void getOrderListWithPage(int32_t page);
    // Asks first, then cancels the order on the server and removes its row.
    void cellCancelButtonTouched(ui::Control& sender);
    void cancelOrder(const PBShoppingOrder& order);
    void resetContentOffset();
    void scrollViewToTop(bool scrollsToTop);

    void layoutSubviews() override;

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& table,
                                                  const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 0.1; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 0.1; }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

  private:
    void removeOrder(int32_t itemIdx, const std::string& orderNo);

    std::weak_ptr<ui::ViewController> vc_;
    std::shared_ptr<ui::TableView> tableView_;
    Orders elements_;
    int32_t currentPage_ = 0;
    int32_t status_;
    // The page request in flight: a newer one replaces it, so an older answer never lands.
    std::shared_ptr<MShopping> listRequest_;
    std::shared_ptr<MShopping> cancelRequest_;
};

}  // namespace tvk
