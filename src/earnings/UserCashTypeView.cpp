/*
 * Builds the type popup. The constructor lays out the title and the close button, and setTypeItems
 * then stacks one button per item under the title and grows the frame to fit them. Every button
 * reports to buttonsTouched, which maps the button's tag back to an item or to the close action
 * before calling buttonTouchedBlock. Type buttons carry their item's index as tag, so typeItems_
 * must stay as set while the popup shows.
 */
#include "earnings/UserCashTypeView.h"

#include "platform/ui/Image.h"
#include "proto/IncomeValues.h"
#include "widgets/AppColor.h"
#include "widgets/MXBorderMaker.h"

namespace tvk {

namespace {
// Height of the title row. Type buttons start below it, and the close button is a square of this
// side.
constexpr double kTitleHeight = 60;
constexpr double kButtonHeight = 50;
}  // namespace

UserCashTypeView::UserCashTypeView(const gfx::Rect& frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::white());
    const double w = frame.size.width;
    titleLabel_ = ui::Label::make({0, 0, w, kTitleHeight});
    titleLabel_->setText("选择提现方式");
    titleLabel_->setFont(gfx::Font::systemFont(17));
    titleLabel_->setTextColor(colorWithHexString("#333333"));
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    addSubview(titleLabel_);

    // A square of the title row's height at the right edge: for a width of 320, its frame is x
    // 260, y 0, 60 by 60.
    auto close = ui::Button::make({w - kTitleHeight, 0, kTitleHeight, kTitleHeight});
    // The negative tag keeps the close button apart from the type buttons, whose tags are indices
    // from 0.
    close->setTag(kCloseTag);
    close->setCancelControl(true);
    if (auto image = ui::Image::imageNamed("withdraw02_icon_delete")) close->setImage(*image, ui::ControlStateNormal);
    close->addTarget(this, &UserCashTypeView::buttonsTouched, ui::ControlEventTouchUpInside);
    addSubview(close);
}

void UserCashTypeView::setTypeItems(std::vector<CashTypeItem> items) {
    typeItems_ = std::move(items);
    const double x = bounds().origin.x;
    const double w = frame().size.width;
    double bottom = kTitleHeight;
    for (size_t i = 0; i < typeItems_.size(); ++i) {
        const CashTypeItem& item = typeItems_[i];
        // Each button sits under the one before it: item 2 starts at 60 + 50 × 2 = 160 and ends at
        // 210.
        const double y = kTitleHeight + kButtonHeight * static_cast<double>(i);
        auto button = ui::Button::make({x, y, w, kButtonHeight});
        // The tag is the item's index in typeItems_, and buttonsTouched reads it back.
        button->setTag(static_cast<int>(i));
        button->titleLabel()->setFont(gfx::Font::systemFont(17));
        button->setTitleColor(gfx::Color::black(), ui::ControlStateNormal);
        button->setTitleColor(colorWithHexString("#999999"), ui::ControlStateHighlighted);
        button->setTitleColor(colorWithHexString("#aaaaaa"), ui::ControlStateDisabled);
        if (auto image = ui::Image::imageNamed(item.logo)) button->setImage(*image, ui::ControlStateNormal);
        button->setTitle(item.name, ui::ControlStateNormal);
        // Shifts the logo 20 points left, away from the title.
        button->setImageEdgeInsets({0, -20, 0, 20});
        mx_showBorder(*button, [](MXBorderMaker& make) {
            make.top().mxb_color(colorWithHexString("#dedfe0")).mxb_width(0.5);
        });
        // A disabled type still shows but sends no tap, so it can never reach the block.
        button->setEnabled(!item.disable);
        button->addTarget(this, &UserCashTypeView::buttonsTouched, ui::ControlEventTouchUpInside);
        addSubview(button);
        // The tip is made at most once, for the first disabled WeChat item. It sits at y + 42,
        // over the lower part of that item's 50-point button.
        if (item.disable && item.type == CashTypeWechat && !tipLabel_) {
            tipLabel_ = ui::Label::make({x, y + 42, w, 15});
            tipLabel_->setTextAlignment(gfx::TextAlignment::Center);
            tipLabel_->setFont(gfx::Font::systemFont(13));
            tipLabel_->setTextColor(colorWithHexString("#aaaaaa"));
            tipLabel_->setText("关注微信公众号\"Tovika会员之家\"即可使用微信提现");
            addSubview(tipLabel_);
        }
        bottom = y + kButtonHeight;
    }
    gfx::Rect f = frame();
    // The frame ends 20 points below the last button. For two items that is 60 + 100 + 20 = 180;
    // with no items it is 80.
    f.size.height = bottom + 20;
    setFrame(f);
}

void UserCashTypeView::buttonsTouched(ui::Control& sender) {
    // With no block set, taps do nothing and the popup stays up.
    if (!buttonTouchedBlock) return;
    if (sender.tag() == kCloseTag) {
        // Close reports no item and false for isTypeButton.
        buttonTouchedBlock(*this, std::nullopt, false);
        return;
    }
    const auto index = static_cast<size_t>(sender.tag());
    // An index past the items is dropped, so a stray tag can't read out of range.
    if (index < typeItems_.size()) buttonTouchedBlock(*this, typeItems_[index], true);
}

}  // namespace tvk
