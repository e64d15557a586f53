/*
 * Builds the withdrawal screen's parts: a header with a caption and a tappable row for the
 * withdrawal method, a footer with the submit button and a tips label, and a table cell with a
 * title, a text field and a button, made through a registered nib builder. Header and cell place
 * their subviews in layoutSubviews from the current size with a 15-point margin; the footer fixes
 * its frames once, from the width it was made with.
 */
#include "earnings/UserCashParts.h"

#include "platform/ui/Image.h"
#include "platform/ui/Nib.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/AppColor.h"
#include "widgets/MXBorderMaker.h"
#include "widgets/ViewUtilities.h"

namespace tvk {

namespace {
constexpr double kMargin = 15;
constexpr double kFooterButtonHeight = 44;
}  // namespace

// The header's height is fixed by kHeight; only the width comes from the caller.
std::shared_ptr<UserCashHeader> UserCashHeader::make(double width) {
    auto header = std::make_shared<UserCashHeader>(gfx::Rect{0, 0, width, kHeight});
    std::weak_ptr<UserCashHeader> weak = header;
    auto tap = ui::TapGestureRecognizer::make();
    // The recognizer calls back through a weak pointer, so it does not keep its own header alive,
    // and nothing runs when no block is set or the gesture has not ended.
    tap->addTarget(header.get(), [weak](ui::GestureRecognizer& recognizer) {
        auto self = weak.lock();
        if (self && recognizer.state() == ui::GestureState::Ended && self->containViewTouchedBlock)
            self->containViewTouchedBlock();
    });
    header->containView_->addGestureRecognizer(tap);
    // The border resizes with the row: made on a row of no size it would land in the row's middle.
    header->layoutIfNeeded();
    // Draws the initial border: the top line only, as for a non-WeChat method.
    header->setIsWechat(false);
    return header;
}

UserCashHeader::UserCashHeader(const gfx::Rect& frame) : ui::View(frame) {
    captionLabel_ = ui::Label::make();
    captionLabel_->setText("提现方式");
    captionLabel_->setFont(gfx::Font::systemFont(13));
    captionLabel_->setTextColor(colorWithHexString("#999999"));
    addSubview(captionLabel_);

    containView_ = ui::View::make();
    containView_->setBackgroundColor(gfx::Color::white());
    logoImageView_ = ui::ImageView::make();
    nameLabel_ = ui::Label::make();
    nameLabel_->setFont(gfx::Font::systemFont(16));
    nameLabel_->setTextColor(colorWithHexString("#333333"));
    arrow_ = ui::ImageView::make();
    if (auto image = ui::Image::imageNamed("comm_icon_arrow")) arrow_->setImage(*image);
    containView_->addSubview(logoImageView_);
    containView_->addSubview(nameLabel_);
    containView_->addSubview(arrow_);
    addSubview(containView_);
}

void UserCashHeader::setIsWechat(bool isWechat) {
    isWechat_ = isWechat;
    // The top line is always drawn; the bottom line is added only for WeChat, both 0.5 wide in
    // #999999.
    mx_showBorder(*containView_, [isWechat](MXBorderMaker& make) {
        make.top().mxb_color(colorWithHexString("#999999")).mxb_width(0.5);
        if (isWechat) make.bottom().mxb_color(colorWithHexString("#999999")).mxb_width(0.5);
    });
}

void UserCashHeader::layoutSubviews() {
    const double w = bounds().size.width;
    // For a width of 375 the caption spans x 15 to 360 and the row sits at y 30, 46 tall.
    captionLabel_->setFrame({kMargin, 6, w - 2 * kMargin, 20});
    containView_->setFrame({0, 30, w, 46});
    // The 28-point logo at y 9 is centred in the 46-point row, since (46 - 28) / 2 = 9.
    logoImageView_->setFrame({kMargin, 9, 28, 28});
    // The name starts 38 points after the margin, at x 53, and for width 375 is 275 wide.
    nameLabel_->setFrame({kMargin + 38, 0, w - 100, 46});
    // The arrow at x 375 - 15 - 8 = 352 for width 375; y 16.5 centres its 13-point height, since
    // (46 - 13) / 2 = 16.5.
    arrow_->setFrame({w - kMargin - 8, 16.5, 8, 13});
}

std::shared_ptr<UserCashFooter> UserCashFooter::make(double width) {
    return std::make_shared<UserCashFooter>(gfx::Rect{0, 0, width, 200});
}

UserCashFooter::UserCashFooter(const gfx::Rect& frame) : ui::View(frame) {
    const double w = frame.size.width;
    // The button starts 24 points down; its width is fixed here and does not follow later resizes.
    doneButton_ = ui::Button::make({kMargin, 24, w - 2 * kMargin, kFooterButtonHeight});
    doneButton_->setTitle("申请提现", ui::ControlStateNormal);
    doneButton_->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    doneButton_->titleLabel()->setFont(gfx::Font::systemFont(17));
    doneButton_->setBackgroundColor(tabBarTintColor());
    mxc_setRadius(*doneButton_, 4);
    addSubview(doneButton_);
    // The tips sit 20 points below the button, at y 88 (24 + 44 + 20), and may wrap to any number
    // of lines.
    tipsLabel_ = ui::Label::make({kMargin, 24 + kFooterButtonHeight + 20, w - 2 * kMargin, 20});
    tipsLabel_->setNumberOfLines(0);
    addSubview(tipsLabel_);
}

struct UserCashCellNib {
    static std::vector<std::shared_ptr<ui::View>> build(ui::Responder*) {
        // The cell starts at 320 by 44; layoutSubviews places its subviews from whatever size the
        // table gives it.
        auto cell = std::make_shared<UserCashCell>(gfx::Rect{0, 0, 320, 44});
        cell->setBackgroundColor(gfx::Color::white());
        cell->titleLabel_ = ui::Label::make();
        cell->titleLabel_->setFont(gfx::Font::systemFont(15));
        cell->titleLabel_->setTextColor(colorWithHexString("#333333"));
        cell->textField_ = ui::TextField::make();
        cell->textField_->setFont(gfx::Font::systemFont(15));
        cell->textField_->setTextColor(colorWithHexString("#333333"));
        cell->textField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
        cell->button_ = ui::Button::make();
        for (auto view : std::initializer_list<std::shared_ptr<ui::View>>{cell->titleLabel_, cell->textField_,
                                                                          cell->button_}) {
            cell->contentView()->addSubview(view);
        }
        return {cell};
    }
};

void UserCashCell::registerNib() {
    // Registers the builder only once per class name, so repeated calls are harmless.
    if (!ui::Nib::contains(kClassName)) ui::Nib::registerNib(kClassName, &UserCashCellNib::build);
}

void UserCashCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    titleLabel_->setFrame({kMargin, 0, 80, h});
    const double x = kMargin + 88;
    textField_->setFrame({x, 0, w - x - kMargin, h});
    // The button takes the field's exact frame, and being added last it is drawn above the field.
    button_->setFrame(textField_->frame());
}

}  // namespace tvk
