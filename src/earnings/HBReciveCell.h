/*
 * Declares the receive-record row, 90 pt high so the 60 pt avatar has 15 pt above and below. Its
 * subviews are handed out as raw pointers for the caller to fill, while the cell keeps owning
 * them.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace tvk {

// A row of the receive records: avatar, nickname, time, amount and the rank badge with its word.
class HBReciveCell : public ui::TableViewCell {
  public:
    static constexpr const char* kClassName = "HBReciveCell";
    static constexpr double kHeight = 90;

    HBReciveCell();

    ui::ImageView* avatarImageView() const { return avatarImageView_.get(); }
    ui::Label* nameLabel() const { return nameLabel_.get(); }
    ui::Label* moneyLabel() const { return moneyLabel_.get(); }
    ui::Label* timeLabel() const { return timeLabel_.get(); }
    ui::ImageView* rankImageView() const { return rankImageView_.get(); }
    ui::Label* rankLabel() const { return rankLabel_.get(); }

    int32_t rank() const { return rank_; }
    // Sets the badge and its word; ranks of 4 or more hide both.
    void setRank(int32_t rank);

    void layoutSubviews() override;

  private:
    // The last rank passed to setRank; 0 until then.
    int32_t rank_ = 0;
    std::shared_ptr<ui::ImageView> avatarImageView_ = ui::ImageView::make();
    std::shared_ptr<ui::Label> nameLabel_ = ui::Label::make();
    std::shared_ptr<ui::Label> moneyLabel_ = ui::Label::make();
    std::shared_ptr<ui::Label> timeLabel_ = ui::Label::make();
    std::shared_ptr<ui::ImageView> rankImageView_ = ui::ImageView::make();
    std::shared_ptr<ui::Label> rankLabel_ = ui::Label::make();
};

}  // namespace tvk
