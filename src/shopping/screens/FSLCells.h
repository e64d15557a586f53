/*
 * Declares the trial-item grid cells. An abstract base owns the picture, badge, title and
 * copies-left label and lays them out, and three kinds each add their money labels and report them
 * through moneyRows. The builder struct is a friend of every class, so it can fill the protected
 * and private fields directly.
 */
#pragma once

#include <memory>

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace tvk {

// A trial item in the shop's grid: picture with the automatic-review badge, title, then the money
// texts of its type and the copies left.
class FSLCell : public ui::CollectionViewCell {
  public:
    using ui::CollectionViewCell::CollectionViewCell;

    ui::ImageView* thumbnailImageView() const { return thumbnailImageView_.get(); }
    ui::Label* titleLabel() const { return titleLabel_.get(); }
    ui::Label* amountLabel() const { return amountLabel_.get(); }
    ui::ImageView* autoImageView() const { return autoImageView_.get(); }

    // No flag is kept: the badge's visibility is the state. The commission and answer kinds are
    // built with the badge hidden, so they read false until setIsAuto(true) is called.
    bool isAuto() const { return !autoImageView_->isHidden(); }
    void setIsAuto(bool isAuto) { autoImageView_->setHidden(!isAuto); }

    void layoutSubviews() override;

  protected:
    friend struct FSLCellsNib;
    // The rows under the title, top to bottom; the last one shares its line with the copies left.
    virtual std::vector<ui::Label*> moneyRows() const = 0;

    // These are owned here; the getters above hand out raw pointers that last only as long as the
    // cell.
    std::shared_ptr<ui::ImageView> thumbnailImageView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> amountLabel_;
    std::shared_ptr<ui::ImageView> autoImageView_;
};

class FSLFreeCell : public FSLCell {
  public:
    // The name under which registerFSLCellNibs files this kind's builder.
    static constexpr const char* kClassName = "FSLFreeCell";
    using FSLCell::FSLCell;
    ui::Label* priceLabel() const { return priceLabel_.get(); }

  private:
    friend struct FSLCellsNib;
    std::vector<ui::Label*> moneyRows() const override { return {priceLabel_.get()}; }
    std::shared_ptr<ui::Label> priceLabel_;
};

// This kind sits in a 240-point cell, 30 points taller than the other two, to hold its three rows.
class FSLCommissionCell : public FSLCell {
  public:
    static constexpr const char* kClassName = "FSLCommissionCell";
    using FSLCell::FSLCell;
    ui::Label* orderPriceLabel() const { return orderPriceLabel_.get(); }
    ui::Label* paybackLabel() const { return paybackLabel_.get(); }
    ui::Label* commissionLabel() const { return commissionLabel_.get(); }

  private:
    friend struct FSLCellsNib;
    std::vector<ui::Label*> moneyRows() const override {
        return {orderPriceLabel_.get(), paybackLabel_.get(), commissionLabel_.get()};
    }
    std::shared_ptr<ui::Label> orderPriceLabel_;
    std::shared_ptr<ui::Label> paybackLabel_;
    std::shared_ptr<ui::Label> commissionLabel_;
};

class FSLAnswerCell : public FSLCell {
  public:
    static constexpr const char* kClassName = "FSLAnswerCell";
    using FSLCell::FSLCell;
    ui::Label* commissionLabel() const { return commissionLabel_.get(); }

  private:
    friend struct FSLCellsNib;
    std::vector<ui::Label*> moneyRows() const override { return {commissionLabel_.get()}; }
    std::shared_ptr<ui::Label> commissionLabel_;
};

// The three cells' interface files.
void registerFSLCellNibs();

}  // namespace tvk
