#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/base/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "shopping/MShopping.h"
#include "shopping/OShoppingItemInfo.h"
#include "shopping/screens/FSDFooters.h"
#include "shopping/screens/FSDToobars.h"
#include "shopping/screens/ShoppingDetailHeader.h"

namespace tvk {

// One trial item and the member's way through its trial: apply (or answer), wait for approval, then
// hand in the order number or the answer; the bottom bar offers the next step.
class ShoppingDetailVC : public ui::ViewController,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate {
  public:
    // Builds the view at once: the stored detail shows and the fetch starts.
    static std::shared_ptr<ShoppingDetailVC> make(const PBShoppingItemBaseInfo& baseInfo);
    ~ShoppingDetailVC() override;

    // The bar offered without an order, at `now` seconds since 1970.
    static FSDApplyToobarType applyToobarTypeFor(const PBShoppingItemDetailInfo& detail, double now);
    // Where the submit bar goes for a keyboard ending at `keyboard` on a view `viewHeight` high, and
    // the table's bottom inset then.
    struct SubmitPlacement {
        double toobarY;
        double bottomInset;
    };
    static SubmitPlacement submitPlacementForKeyboard(double viewHeight, const gfx::Rect& keyboard,
                                                      double toobarHeight);

    int32_t itemIdx() const { return itemIdx_; }
    const PBShoppingItemDetailInfo& detailItem() const { return detailItem_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ShoppingDetailHeader>& header() const { return header_; }
    const std::shared_ptr<FSDFooter>& footer() const { return footer_; }
    const std::shared_ptr<FSDSimpleFooter>& simpleFooter() const { return simpleFooter_; }
    const std::shared_ptr<FSDApplyToobar>& applyToobar() const { return applyToobar_; }
    const std::shared_ptr<FSDSubmitToobar>& submitToobar() const { return submitToobar_; }
    const std::vector<OShoppingItemInfo>& itemInfos() const { return itemInfos_; }

    void setDetailItem(const PBShoppingItemDetailInfo& detail);
    // Nothing removes the order.
    void resetOrderInfo(std::optional<PBShoppingItemOrderInfo> orderInfo);
    void resetMoreInfo(std::optional<PBShoppingItemMoreInfo> moreInfo);
    void getItemDetail();
    void applyShoppingWithBuyerId(int32_t buyerId);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::Default; }
    bool resignFirstResponder() override;

    int numberOfSectionsInTableView(ui::TableView& table) override;
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& table,
                                                  const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& table, int section) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override;
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 15; }

    ShoppingDetailVC() = default;

  private:
    void backButtonTouched();
    void applyButtonTouched();
    void submitButtonTouched();
    void keywordButtonTouched(ui::Control& sender);
    void showBuyerSelectView();
    void showAddBuyerView();
    void keyboardWillChangeFrame(const base::Notification& notification);
    void measureRows();
    std::shared_ptr<MShopping> hold();
    void release(MShopping* request);
    std::weak_ptr<ShoppingDetailVC> weakSelf();

    int32_t itemIdx_ = 0;
    PBShoppingItemDetailInfo detailItem_;
    std::vector<OShoppingItemInfo> itemInfos_;
    // The sections are worked out once per detail received; what an application stores into the
    // detail later shows with the next detail fetched.
    bool sectionsToWorkOut_ = true;
    // The detail fetch under way: a newer one replaces it, so an older answer never lands last.
    MShopping* detailRequest_ = nullptr;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Button> backButton_;
    std::shared_ptr<ShoppingDetailHeader> header_;
    std::shared_ptr<FSDFooter> footer_;
    std::shared_ptr<FSDSimpleFooter> simpleFooter_;
    std::shared_ptr<FSDApplyToobar> applyToobar_;
    std::shared_ptr<FSDSubmitToobar> submitToobar_;
    std::vector<std::shared_ptr<MShopping>> requests_;
    base::Observation keyboardObservation_;
    base::Observation loginObservation_;
};

}  // namespace tvk
