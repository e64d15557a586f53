/*
 * Builds the order row in code, registers that builder under the cell's class name, and restyles
 * the row from its item type and order status. setStatus decides whether the cancel bar shows and
 * how tall it is, then asks for layout. layoutSubviews then places the bar by that height at the
 * foot of the white card, which stops 10 points above the row's bottom.
 */
#include "shopping/screens/FSOListCell.h"

#include "platform/ui/Nib.h"
#include "proto/ShoppingValues.h"
#include "widgets/AppColor.h"
#include "widgets/MXBorderMaker.h"
#include "widgets/ViewUtilities.h"

namespace tvk {

struct FSOListCellNib {
    static std::vector<std::shared_ptr<ui::View>> build(ui::Responder*) {
        auto cell = std::make_shared<FSOListCell>(gfx::Rect{0, 0, 320, 195});
        // The clear cell background lets the 10-point strip below the card show through.
        cell->setBackgroundColor(gfx::Color::clear());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->card_ = ui::View::make();
        cell->card_->setBackgroundColor(gfx::Color::white());
        cell->thumbnailImageView_ = ui::ImageView::make();
        cell->thumbnailImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
        cell->thumbnailImageView_->setClipsToBounds(true);
        cell->titleLabel_ = makeLabel(15, lessBlackColor(), 2);
        cell->missionTypeLabel_ = makeLabel(11, colorWithHexString("ff7f00"));
        cell->missionTypeLabel_->setTextAlignment(gfx::TextAlignment::Center);
        cell->moneyLabel_ = makeLabel(13, colorWithHexString("#666666"));
        cell->statusLabel_ = makeLabel(14, colorWithHexString("ff7f00"));
        cell->statusLabel_->setTextAlignment(gfx::TextAlignment::Right);
        cell->tipsLabel_ = makeLabel(13, colorWithHexString("#999999"), 2);
        cell->flagImageView_ = ui::ImageView::make();
        cell->toobarView_ = ui::View::make();
        cell->cancelButton_ = ui::Button::make();
        cell->cancelButton_->setTitle("取消订单", ui::ControlStateNormal);
        cell->cancelButton_->setTitleColor(colorWithHexString("#333333"), ui::ControlStateNormal);
        cell->cancelButton_->titleLabel()->setFont(gfx::Font::systemFont(14));
        cell->toobarView_->addSubview(cell->cancelButton_);
        cell->lineView_ = ui::View::make();
        for (auto view : std::initializer_list<std::shared_ptr<ui::View>>{
                 cell->card_, cell->thumbnailImageView_, cell->titleLabel_, cell->missionTypeLabel_,
                 cell->moneyLabel_, cell->statusLabel_, cell->lineView_, cell->tipsLabel_,
                 cell->flagImageView_, cell->toobarView_}) {
            cell->contentView()->addSubview(view);
        }
        return {cell};
    }
};

void FSOListCell::registerNib() {
    if (!ui::Nib::contains(kClassName)) ui::Nib::registerNib(kClassName, &FSOListCellNib::build);
}

void FSOListCell::awakeFromNib() {
    mxc_setRadius(*thumbnailImageView_, 0, 0.5, colorWithHexString("#aaaaaa"));
    mxc_setRadius(*cancelButton_, 2.5, 0.5, colorWithHexString("#333333"));
}

void FSOListCell::setType(long type) {
    type_ = type;
    // Commission items get a blue badge and every other type gets orange; the border and the text
    // share the colour.
    const gfx::Color colour = colorWithHexString(type == ShoppingItemTypeCommission ? "5ca1e5" : "ff7f00");
    mxc_setRadius(*missionTypeLabel_, 3, 0.5, colour);
    missionTypeLabel_->setTextColor(colour);
}

void FSOListCell::setStatus(long status) {
    status_ = status;
    // Only done, timed-out and not-passed orders get a flag. Any other status, or an image that is
    // not found, leaves the flag hidden.
    const char* flag = status == ShoppingOrderStatusDone      ? "user_done"
                       : status == ShoppingOrderStatusTimeout ? "user_timeout"
                       : status == ShoppingOrderStatusNotPass ? "user_not_pass"
                                                              : nullptr;
    auto image = flag ? ui::Image::imageNamed(flag) : std::nullopt;
    flagImageView_->setImage(image);
    flagImageView_->setHidden(!image);
    const bool cancellable = status == ShoppingOrderStatusReviewing || status == ShoppingOrderStatusOperating;
    // A zero height puts the hidden bar flush with the card's bottom, so the row can be 50 points
    // shorter.
    toobarViewHeight_ = cancellable ? kToobarHeight : 0;
    toobarView_->setHidden(!cancellable);
    // Layout reads the bar height, so the frames must be redone after a status change.
    setNeedsLayout();
}

void FSOListCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    constexpr double m = 10;
    // The card stops 10 points short of the row's bottom, which leaves the gap between rows.
    card_->setFrame({0, 0, w, h - m});
    statusLabel_->setFrame({w - 110, 0, 100, 36});
    lineView_->setFrame({0, 0, w, 36});
    thumbnailImageView_->setFrame({m, 46, 80, 80});
    const double x = 100;
    titleLabel_->setFrame({x, 44, w - x - m, 40});
    missionTypeLabel_->setFrame({x, 88, 56, 16});
    moneyLabel_->setFrame({x, 108, w - x - m, 18});
    // The tip, the status and the divider share the top 36-point band.
    tipsLabel_->setFrame({m, 6, w - 130, 24});
    flagImageView_->setFrame({w - 80, 60, 64, 64});
    // The bar ends at the card's bottom. In a 195-point row with the 50-point bar, y = 195 - 10 -
    // 50 = 135.
    toobarView_->setFrame({0, h - m - toobarViewHeight_, w, toobarViewHeight_});
    cancelButton_->setFrame({w - 90, 11, 80, 28});
    mx_showBorder(*lineView_,
                  [](MXBorderMaker& maker) { maker.bottom().mxb_color(colorWithHexString("#e5e5e5")); });
}

}  // namespace tvk
