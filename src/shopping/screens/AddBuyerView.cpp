/*
 * Builds and runs a popover card for typing a buyer account. AddBuyerViewNib creates the card and
 * its title, text field and two buttons. showAddBuyerView registers that builder, loads the card
 * through xibView, rounds it and pops it from the bottom to the centre with tap-outside dismissal
 * off. awakeFromNib wires the form and starts watching keyboard frame changes, and
 * keyboardWillChangeFrame moves the card to the position cardYForKeyboard picks. The buttons reach
 * the caller through cancelblock and doneblock, and the done path dismisses the card before
 * calling doneblock.
 */
#include "shopping/screens/AddBuyerView.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "widgets/AppColor.h"
#include "widgets/MXBorderMaker.h"
#include "widgets/MXPopover.h"
#include "widgets/ViewUtilities.h"

namespace tvk {

// Returns one 290×180 card. Its subviews get no frames here because layoutSubviews places them
// from the card's bounds.
struct AddBuyerViewNib {
    static std::vector<std::shared_ptr<ui::View>> build(ui::Responder*) {
        auto card = std::make_shared<AddBuyerView>(gfx::Rect{0, 0, 290, 180});
        card->setBackgroundColor(gfx::Color::white());
        card->titleLabel_ = ui::Label::make();
        card->titleLabel_->setText("添加买家号");
        card->titleLabel_->setFont(gfx::Font::boldSystemFont(17));
        card->titleLabel_->setTextColor(lessBlackColor());
        card->titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
        card->textField_ = ui::TextField::make();
        card->textField_->setPlaceholder("请输入买家号");
        card->textField_->setFont(gfx::Font::systemFont(15));
        card->textField_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        card->cancelButton_ = ui::Button::make();
        card->cancelButton_->setTitle("取消", ui::ControlStateNormal);
        card->cancelButton_->setTitleColor(lessBlackColor(), ui::ControlStateNormal);
        card->cancelButton_->setBackgroundColor(colorWithHexString("#eeeeee"));
        card->cancelButton_->setCancelControl(true);
        card->doneButton_ = ui::Button::make();
        card->doneButton_->setTitle("添加", ui::ControlStateNormal);
        card->doneButton_->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
        card->doneButton_->setBackgroundColor(colorWithHexString("#ff7f00"));
        card->cancelButton_->addTarget(card.get(), &AddBuyerView::cancelButtonTouched,
                                       ui::ControlEventTouchUpInside);
        card->doneButton_->addTarget(card.get(), &AddBuyerView::doneButtonTouched,
                                     ui::ControlEventTouchUpInside);
        for (auto view : std::initializer_list<std::shared_ptr<ui::View>>{
                 card->titleLabel_, card->textField_, card->cancelButton_, card->doneButton_}) {
            card->addSubview(view);
        }
        return {card};
    }
};

// A keyboard top equal to the screen height means the keyboard ended off-screen, so the card is
// centred. Otherwise the card moves only when its bottom comes closer than kGap to the keyboard
// top. Example: screen 667, keyboard top 409, card y 243, height 180 gives bottom 423 > 389, so y
// = 409 − 20 − 180 = 209. With the keyboard top at 667, y = (667 − 180) / 2 = 243.5.
std::optional<double> AddBuyerView::cardYForKeyboard(double screenHeight, const gfx::Rect& keyboard,
                                                     const gfx::Rect& card) {
    const double top = keyboard.origin.y;
    const double h = card.size.height;
    if (top == screenHeight) return (screenHeight - h) / 2;
    if (card.origin.y + h > top - kGap) return top - kGap - h;
    return std::nullopt;
}

std::shared_ptr<AddBuyerView> AddBuyerView::showAddBuyerView() {
    // The builder is registered only on the first call, and later shows reuse it.
    if (!ui::Nib::contains(kClassName)) ui::Nib::registerNib(kClassName, &AddBuyerViewNib::build);
    auto view = xibView<AddBuyerView>();
    // When loading fails, nothing is popped and the caller gets nullptr.
    if (!view) return nullptr;
    mxc_setRadius(*view, 5);
    // The capture is weak because cancelblock is stored on the view itself, and a strong capture
    // would make the view own itself.
    std::weak_ptr<AddBuyerView> weak = std::static_pointer_cast<AddBuyerView>(view->sharedView());
    view->cancelblock = [weak] {
        if (auto self = weak.lock()) self->resignFirstResponder();
        MXPopover::dismissWithType(MXAnimationTypeOutToBottom);
    };
    MXPopover::popView(view, MXAnimationTypeFromBottomToCenter);
    MXPopover::enableTouchedDismiss(false, MXAnimationTypeOutToBottom);
    return view;
}

void AddBuyerView::awakeFromNib() {
    form_.setFields({textField_}, doneButton_);
    mxc_setRadius(*cancelButton_, 3);
    mxc_setRadius(*doneButton_, 3);
    // The observer lambda holds a raw this. It is kept in keyboardObservation_, a member of this
    // view.
    keyboardObservation_ = base::NotificationCenter::defaultCenter().addObserver(
        ui::Keyboard::kWillChangeFrameNotification, nullptr,
        [this](const base::Notification& n) { keyboardWillChangeFrame(n); });
}

void AddBuyerView::layoutSubviews() {
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    titleLabel_->setFrame({0, 0, w, 48});
    textField_->setFrame({20, 64, w - 40, 40});
    // The two buttons split the width left after three 20-point margins. For w = 290, bw = 115, so
    // cancel sits at x 20 and done at x 155, both 56 points above the bottom.
    const double bw = (w - 60) / 2;
    cancelButton_->setFrame({20, h - 56, bw, 40});
    doneButton_->setFrame({40 + bw, h - 56, bw, 40});
    mx_showBorder(*titleLabel_,
                  [](MXBorderMaker& m) { m.bottom().mxb_color(colorWithHexString("#e5e5e5")); });
}

void AddBuyerView::dismiss() {
    resignFirstResponder();
    MXPopover::dismissWithType(MXAnimationTypeOutToBottom);
}

void AddBuyerView::doneButtonTouched(ui::Control&) {
    // keep holds a strong reference so the view stays alive through dismiss and the doneblock
    // call, even if the popover drops its own hold.
    auto keep = sharedView();
    dismiss();
    if (doneblock) doneblock(*this);
}

void AddBuyerView::cancelButtonTouched(ui::Control&) {
    auto keep = sharedView();
    if (cancelblock) cancelblock();
}

bool AddBuyerView::becomeFirstResponder() {
    // Focusing the card focuses its text field, which brings up the keyboard.
    textField_->becomeFirstResponder();
    return ui::View::becomeFirstResponder();
}

bool AddBuyerView::resignFirstResponder() {
    textField_->resignFirstResponder();
    return ui::View::resignFirstResponder();
}

void AddBuyerView::keyboardWillChangeFrame(const base::Notification& notification) {
    // Keyboard changes are ignored unless they belong to this card's field.
    if (!textField_->isFirstResponder()) return;
    const gfx::Rect keyboard = ui::Keyboard::endFrame(notification);
    const auto y = cardYForKeyboard(ui::Screen::main().bounds().size.height, keyboard, frame());
    // No value means the card is already clear of the keyboard.
    if (!y) return;
    gfx::Rect target = frame();
    target.origin.y = *y;
    // The shared self keeps the view alive until the animation blocks run.
    auto self = sharedView();
    ui::View::animateKeyframesWithDuration(ui::Keyboard::animationDuration(notification), 0,
                                           ui::AnimationOptionBeginFromCurrentState, [self, target] {
                                               ui::View::addKeyframeWithRelativeStartTime(
                                                   0, 1, [self, target] { self->setFrame(target); });
                                           });
}

}  // namespace tvk
