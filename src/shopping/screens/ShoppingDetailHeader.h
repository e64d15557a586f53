#pragma once

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace tvk {

// The item detail's table header: the picture, the name with the review badge, the copies left, the
// applicant counts and the merchant's deposit. Its height follows its width and the two optional rows.
class ShoppingDetailHeader : public ui::View {
  public:
    static constexpr double kRowHeight = 44;
    static constexpr double kNoDepositHeight = 15;

    static std::shared_ptr<ShoppingDetailHeader> make(double width);
    explicit ShoppingDetailHeader(double width);

    ui::ImageView* imageView() const { return imageView_.get(); }
    ui::Label* titleLabel() const { return titleLabel_.get(); }
    ui::Label* missionTypeLabel() const { return missionTypeLabel_.get(); }
    ui::Label* amountLabel() const { return amountLabel_.get(); }
    ui::Label* applyLabel() const { return applyLabel_.get(); }
    ui::Label* confirmLabel() const { return confirmLabel_.get(); }
    ui::Label* finishLabel() const { return finishLabel_.get(); }
    ui::Label* depositLabel() const { return depositLabel_.get(); }
    ui::ImageView* depositImageView() const { return depositImageView_.get(); }
    ui::ImageView* reviewImageView() const { return reviewImageView_.get(); }
    double amountViewHeight() const { return amountViewHeight_; }
    double depositViewHeight() const { return depositViewHeight_; }

    // Each of these changes the header's height: it sets its frame again so the height follows.
    void setDeposit(float deposit);
    void setAmountViewHidden(bool hidden);
    void setIsAutoReview(bool isAuto);

    void setFrame(const gfx::Rect& frame) override;
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> missionTypeLabel_;
    std::shared_ptr<ui::View> amountView_;
    std::shared_ptr<ui::Label> amountCaption_;
    std::shared_ptr<ui::Label> amountLabel_;
    std::shared_ptr<ui::Label> applyLabel_;
    std::shared_ptr<ui::Label> confirmLabel_;
    std::shared_ptr<ui::Label> finishLabel_;
    std::shared_ptr<ui::View> depositView_;
    std::shared_ptr<ui::Label> depositLabel_;
    std::shared_ptr<ui::ImageView> depositImageView_;
    std::shared_ptr<ui::ImageView> reviewImageView_;
    double amountViewHeight_ = kRowHeight;
    double depositViewHeight_ = kNoDepositHeight;
};

}  // namespace tvk
