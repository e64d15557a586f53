/*
 * Declares the buyer-account bottom sheet and its row cell. Both are built by BuyerSelectNib,
 * which is their friend so it can fill their private subview pointers. The sheet is its own
 * table's data source and delegate and draws rows from elements_. It reports back through three
 * callbacks: doneblock for a tapped account, addButtonTouchedblock for the add button and
 * cancelblock for the cancel button.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "proto/Shopping.pb.h"

namespace tvk {

// A row of the account sheet.
class BuyerSelectCell : public ui::TableViewCell {
  public:
    // The same name serves as the nib registration key and the table's reuse identifier.
    static constexpr const char* kClassName = "BuyerSelectCell";
    static void registerNib();
    using ui::TableViewCell::TableViewCell;

    ui::Label* titleLabel() const { return titleLabel_.get(); }
    void layoutSubviews() override;

  private:
    friend struct BuyerSelectNib;
    std::shared_ptr<ui::Label> titleLabel_;
};

// A bottom sheet listing the member's buyer accounts, with an add button. A tap beside it closes it.
class BuyerSelectView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    static constexpr const char* kClassName = "BuyerSelectView";
    // Used both for the cell builder's frame and for heightForRowAtIndexPath, so cells and rows
    // agree.
    static constexpr double kRowHeight = 44;
    using DoneBlock = std::function<void(BuyerSelectView& view, const PBBuyerAccount& account)>;
    using AddBlock = std::function<void(BuyerSelectView& view)>;
    using CancelBlock = std::function<void()>;
    using Completion = std::function<void()>;

    static std::shared_ptr<BuyerSelectView> showBuyerSelectViewWithElements(
        std::optional<std::vector<PBBuyerAccount>> elements);

    using ui::View::View;

    ui::Label* titleLabel() const { return titleLabel_.get(); }
    ui::TableView* tableView() const { return tableView_.get(); }
    ui::Button* cancelButton() const { return cancelButton_.get(); }
    ui::Button* addButton() const { return addButton_.get(); }
    // elements_ is assigned when the sheet is shown and is only read afterwards.
    const std::vector<PBBuyerAccount>& elements() const { return elements_; }

    // Receives the sheet and the tapped account. The sheet stays open unless the callback closes
    // it.
    DoneBlock doneblock;
    AddBlock addButtonTouchedblock;
    CancelBlock cancelblock;

    // Closes the sheet; the completion runs once it is gone.
    void dismiss(Completion completion);
    void cancelButtonTouched(ui::Control& sender);
    void addButtonTouched(ui::Control& sender);

    void layoutSubviews() override;
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return kRowHeight;
    }
    // Header and footer heights of 0.01 shrink the grouped table's section spacing to almost
    // nothing.
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 0.01; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 0.01; }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

  private:
    friend struct BuyerSelectNib;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::shared_ptr<ui::Button> addButton_;
    std::vector<PBBuyerAccount> elements_;
};

}  // namespace tvk
