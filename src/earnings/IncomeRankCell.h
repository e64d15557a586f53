/*
 * Declares the ranking row cell, whose six views are created only by its registered builder. The
 * accessors hand out raw pointers into the shared pointers the cell keeps, so they stay valid
 * while the cell lives.
 */
#pragma once

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace tvk {

// A ranking row: position, avatar, nickname with the friends invited this month, and the income.
class IncomeRankCell : public ui::TableViewCell {
  public:
    static constexpr const char* kClassName = "IncomeRankCell";
    // Used both as the builder's initial frame height and as the table's row height.
    static constexpr double kHeight = 85;
    static void registerNib();

    using ui::TableViewCell::TableViewCell;

    ui::ImageView* userImage() const { return userImage_.get(); }
    ui::Label* rankNumberLabel() const { return rankNumberLabel_.get(); }
    ui::Label* userNameLabel() const { return userNameLabel_.get(); }
    ui::Label* moneyLabel() const { return moneyLabel_.get(); }
    ui::Label* inviteNumberLabel() const { return inviteNumberLabel_.get(); }
    ui::View* dividerView() const { return dividerView_.get(); }

    void layoutSubviews() override;

  private:
    // Lets the builder in the source file set the private views directly.
    friend struct IncomeRankCellNib;
    std::shared_ptr<ui::ImageView> userImage_;
    std::shared_ptr<ui::Label> rankNumberLabel_;
    std::shared_ptr<ui::Label> userNameLabel_;
    std::shared_ptr<ui::Label> moneyLabel_;
    std::shared_ptr<ui::Label> inviteNumberLabel_;
    std::shared_ptr<ui::View> dividerView_;
};

}  // namespace tvk
