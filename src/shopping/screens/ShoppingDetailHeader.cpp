/*
 * Builds the detail table header as a vertical stack: a square picture with the type label over
 * its foot, a title row with the review badge, an optional copies row, a row of three counts split
 * into thirds, and a deposit strip. Its height is always width + 2 × kRowHeight + the deposit
 * strip + the copies row. For width 375 with both optional rows shown, that is 375 + 88 + 44 + 44
 * = 551; for an answer item with no deposit, it is 375 + 88 + 15 + 0 = 478. setDeposit and
 * setAmountViewHidden change a stored height and then pass through the overridden setFrame.
 * setFrame recomputes the height and marks the view for layout, and layoutSubviews places every
 * subview from those same heights.
 */
#include "shopping/screens/ShoppingDetailHeader.h"

#include "core/util/StringUtils.h"
#include "widgets/AppColor.h"
#include "widgets/MXBorderMaker.h"
#include "widgets/ViewUtilities.h"

namespace tvk {

namespace {

const gfx::Color kLine = colorWithHexString("#e5e5e5");

}  // namespace

std::shared_ptr<ShoppingDetailHeader> ShoppingDetailHeader::make(double width) {
    return std::make_shared<ShoppingDetailHeader>(width);
}

// The frame starts square (width × width); the real height is set only by the setFrame call at the
// end of the constructor.
ShoppingDetailHeader::ShoppingDetailHeader(double width) : ui::View({0, 0, width, width}) {
    setBackgroundColor(gfx::Color::white());
    imageView_ = ui::ImageView::make();
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    imageView_->setClipsToBounds(true);
    titleLabel_ = makeLabel(16, lessBlackColor(), 2, gfx::TextAlignment::Left);
    // The 66-point right inset keeps the title text clear of the 50-wide review badge, which
    // layoutSubviews places at w − 60.
    titleLabel_->setContentInsets({0, 10, 0, 66});
    missionTypeLabel_ = makeLabel(13, colorWithHexString("#ff7f00"), 1, gfx::TextAlignment::Left);
    missionTypeLabel_->setContentInsets({0, 10, 0, 0});
    amountView_ = ui::View::make();
    amountCaption_ = makeLabel(14, colorWithHexString("#666666"), 1, gfx::TextAlignment::Left);
    amountCaption_->setText("试用份数");
    amountCaption_->setContentInsets({0, 10, 0, 0});
    amountLabel_ = makeLabel(14, colorWithHexString("#ff7f00"), 1, gfx::TextAlignment::Right);
    amountLabel_->setContentInsets({0, 0, 0, 10});
    amountView_->addSubview(amountCaption_);
    amountView_->addSubview(amountLabel_);
    applyLabel_ = makeLabel(13, colorWithHexString("#666666"), 2, gfx::TextAlignment::Center);
    confirmLabel_ = makeLabel(13, colorWithHexString("#666666"), 2, gfx::TextAlignment::Center);
    finishLabel_ = makeLabel(13, colorWithHexString("#666666"), 2, gfx::TextAlignment::Center);
    depositView_ = ui::View::make();
    depositView_->setBackgroundColor(colorWithHexString("#eeeeee"));
    depositImageView_ = ui::ImageView::make();
    // If the deposit icon image is missing, the image view stays empty instead of failing.
    if (auto image = ui::Image::imageNamed("details_deposit")) depositImageView_->setImage(*image);
    depositLabel_ = makeLabel(13, colorWithHexString("#32B7B2"), 1, gfx::TextAlignment::Left);
    depositView_->addSubview(depositImageView_);
    depositView_->addSubview(depositLabel_);
    reviewImageView_ = ui::ImageView::make();
    for (auto view : std::initializer_list<std::shared_ptr<ui::View>>{
             imageView_, missionTypeLabel_, titleLabel_, reviewImageView_, amountView_, applyLabel_,
             confirmLabel_, finishLabel_, depositView_}) {
        addSubview(view);
    }
    // Starts with no deposit, so the strip is hidden and gets its 15-point spacer height before
    // the first frame is computed.
    setDeposit(0);
    // Passes the current frame back through the override so the height formula replaces the square
    // height given to the base constructor.
    setFrame(frame());
}

void ShoppingDetailHeader::setDeposit(float deposit) {
    const bool shown = deposit > 0;
    depositLabel_->setHidden(!shown);
    depositImageView_->setHidden(!shown);
    // If the amount cannot be formatted, the text falls back to "0". With no deposit, the label is
    // cleared as well as hidden.
    depositLabel_->setText(shown ? "商家已存" + moneyStringFromValue(deposit).value_or("0") + "元保证金"
                                 : "");
    // A hidden deposit still leaves a 15-point gap below the counts row, not zero.
    depositViewHeight_ = shown ? kRowHeight : kNoDepositHeight;
    setFrame(frame());
}

void ShoppingDetailHeader::setAmountViewHidden(bool hidden) {
    // Hiding the copies row collapses it to zero height, so the rows below it move up by 44.
    amountViewHeight_ = hidden ? 0 : kRowHeight;
    amountView_->setHidden(hidden);
    setFrame(frame());
}

void ShoppingDetailHeader::setIsAutoReview(bool isAuto) {
    reviewImageView_->setImage(ui::Image::imageNamed(isAuto ? "trial_label_2" : "details_seller"));
}

void ShoppingDetailHeader::setFrame(const gfx::Rect& frame) {
    gfx::Rect f = frame;
    // Width is taken from the incoming frame and height is always derived: the caller's height is
    // ignored. Example: width 320, deposit shown, copies hidden gives 320 + 88 + 44 + 0 = 452.
    f.size.height = f.size.width + 2 * kRowHeight + depositViewHeight_ + amountViewHeight_;
    ui::View::setFrame(f);
    setNeedsLayout();
}

void ShoppingDetailHeader::layoutSubviews() {
    const double w = bounds().size.width;
    imageView_->setFrame({0, 0, w, w});
    // The type label sits over the bottom 30 points of the picture, on a white background at 0.85
    // alpha so the image shows through.
    missionTypeLabel_->setFrame({0, w - 30, 120, 30});
    missionTypeLabel_->setBackgroundColor(gfx::Color::white(1, 0.85));
    double y = w;
    titleLabel_->setFrame({0, y, w, kRowHeight});
    // The 20-high badge starts 12 points into the 44-high title row, which centres it vertically:
    // (44 − 20) / 2 = 12.
    reviewImageView_->setFrame({w - 60, y + 12, 50, 20});
    y += kRowHeight;
    amountView_->setFrame({0, y, w, amountViewHeight_});
    // The caption and value split the copies row in halves; at height 0 they collapse together
    // with their container.
    amountCaption_->setFrame({0, 0, w / 2, amountViewHeight_});
    amountLabel_->setFrame({w / 2, 0, w / 2, amountViewHeight_});
    y += amountViewHeight_;
    applyLabel_->setFrame({0, y, w / 3, kRowHeight});
    confirmLabel_->setFrame({w / 3, y, w / 3, kRowHeight});
    finishLabel_->setFrame({2 * w / 3, y, w / 3, kRowHeight});
    y += kRowHeight;
    depositView_->setFrame({0, y, w, depositViewHeight_});
    // The 18-point icon is placed 13 points down, which centres it in a 44-point strip: (44 − 18)
    // / 2 = 13.
    depositImageView_->setFrame({10, 13, 18, 18});
    depositLabel_->setFrame({34, 0, w - 44, depositViewHeight_});
    // Lines over the final frames.
    const auto topAndBottom = [](MXBorderMaker& m) {
        m.top().mxb_color(kLine);
        m.bottom().mxb_color(kLine);
    };
    mx_showBorder(*titleLabel_, topAndBottom);
    mx_showBorder(*amountView_, topAndBottom);
    // Bordering only the middle count on all sides draws the dividers between the three thirds,
    // besides its top and bottom lines.
    mx_showBorder(*confirmLabel_, [](MXBorderMaker& m) { m.all().mxb_color(kLine); });
}

}  // namespace tvk
