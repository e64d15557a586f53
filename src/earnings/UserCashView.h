#pragma once

#include <memory>
#include <vector>

#include "earnings/CashItems.h"
#include "earnings/MMoney.h"
#include "earnings/UserCashParts.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "widgets/FormReturn.h"

namespace tvk {

// The withdrawal form: the type, the Alipay account and name for an Alipay withdrawal, one of four
// amounts, the notice and the submit button. The request is edited in place for the form's whole life,
// so each type's fields survive a switch of type.
class UserCashView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    static std::shared_ptr<UserCashView> make(const gfx::Rect& frame);
    explicit UserCashView(const gfx::Rect& frame);
    ~UserCashView() override;

    const PBApplyCashParams& applyCashParams() const { return applyCashParams_; }
    const std::vector<CashTypeItem>& typeItems() const { return typeItems_; }
    const CashTypeItem& currentTypeItem() const { return currentTypeItem_; }
    void setCurrentTypeItem(const CashTypeItem& item);
    const std::vector<int>& moneyArray() const { return moneyArray_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<UserCashHeader>& header() const { return header_; }
    const std::shared_ptr<UserCashFooter>& footer() const { return footer_; }

    void applyCash();
    void popupTypeView();
    // Ends the editing of the field being edited, then the form's own.
    bool resignFirstResponder() override;

    void layoutSubviews() override;

    int numberOfSectionsInTableView(ui::TableView& table) override;
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 44; }
    std::optional<double> heightForHeaderInSection(ui::TableView& table, int section) override;
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 0.01; }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

  private:
    bool isAmountRow(const ui::IndexPath& indexPath) const;
    void textFieldEditingDidBegin(ui::Control& sender);
    void textFieldEditingChanged(ui::Control& sender);
    void cellButtonTouched(ui::Control& sender);
    void setNotice();
    // The field shown in a typed row (the Alipay account or name), or in none (-1), for Return.
    void setTypedField(int row, const std::shared_ptr<ui::TextField>& field);

    PBApplyCashParams applyCashParams_;
    std::vector<CashTypeItem> typeItems_;
    CashTypeItem currentTypeItem_;
    std::vector<int> moneyArray_ = {30, 50, 100, 200};
    std::vector<std::vector<CashCellItem>> elments_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<UserCashHeader> header_;
    std::shared_ptr<UserCashFooter> footer_;
    std::weak_ptr<ui::TextField> tempTextField_;
    // The typed fields shown (the Alipay account and name), in their rows' order.
    std::vector<std::weak_ptr<ui::TextField>> typedFields_;
    FormReturn form_;
    std::shared_ptr<MMoney> request_;
};

}  // namespace tvk
