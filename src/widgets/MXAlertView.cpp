/*
 * Builds and shows the alert card. popupWithTitle registers the card's builder under kClassName on
 * first use and loads the card through xibView. It widens the card to the screen less the side
 * margins and sizes the message label to its text. It then sets the card's height to the label's
 * height plus kChromeHeight, capped so the card stays kScreenMargin from the screen's top and
 * bottom. layoutSubviews places the title, the message's scroll area and the buttons from the
 * card's bounds alone, so changing the height moves the buttons. The builder hands the card only
 * weak pointers to its parts. Both buttons end by dismissing the popup; the confirm button first
 * runs the stored block.
 */
#include "widgets/MXAlertView.h"

#include <algorithm>

#include "platform/gfx/AttributedString.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "widgets/AppColor.h"
#include "widgets/LabelSizing.h"
#include "widgets/MXPopover.h"
#include "widgets/ViewUtilities.h"

namespace tvk {

namespace {

constexpr double kSideMargin = 30;    // the card's margin on each side of the screen
constexpr double kMessageInset = 20;  // the message's margin inside the card
// Leaves room for the title, which sits at 15 with a height of 24.
constexpr double kMessageTop = 50;
constexpr double kButtonHeight = 40;
// The buttons take 60 at the bottom of kChromeHeight's 135. kMessageTop takes 50 at the top, which
// leaves 25 between the message and the buttons.
constexpr double kButtonBottom = 20;
constexpr double kButtonGap = 10;
// The card never comes nearer the screen's top and bottom than this: a taller message scrolls in it.
constexpr double kScreenMargin = 30;

// The corners are rounded later, in awakeFromNib.
std::shared_ptr<ui::Button> makeButton(const std::string& title, const gfx::Color& background) {
    auto button = ui::Button::make();
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    button->setBackgroundColor(background);
    return button;
}

}  // namespace

// The card's interface file.
struct MXAlertViewNib {
    static std::vector<std::shared_ptr<ui::View>> build(ui::Responder*) {
        // The 205 height is kMessageMinHeight 70 plus kChromeHeight 135, the card for a shortest
        // message.
        auto card = std::make_shared<MXAlertView>(gfx::Rect{0, 0, 300, 205});
        card->setBackgroundColor(gfx::Color::white());

        auto title = ui::Label::make({0, 15, 300, 24});
        title->setFont(gfx::Font::boldSystemFont(17));
        title->setTextColor(colorWithHexString("#333333"));
        title->setTextAlignment(gfx::TextAlignment::Center);
        // The message scrolls inside its area when the card cannot grow to hold it.
        auto messageArea = ui::ScrollView::make(
            {kMessageInset, kMessageTop, 300 - 2 * kMessageInset, MXAlertView::kMessageMinHeight});
        messageArea->setShowsHorizontalScrollIndicator(false);
        messageArea->setClipsToBounds(true);
        // Starts at the area's width; popupWithTitle later resizes it to its text.
        auto message = ui::Label::make({0, 0, 300 - 2 * kMessageInset, MXAlertView::kMessageMinHeight});
        message->setNumberOfLines(0);
        messageArea->addSubview(message);
        auto cancel = makeButton("取消", gfx::Color::rgb255(187, 187, 187));
        cancel->setCancelControl(true);
        auto done = makeButton("确定", tabBarTintColor());

        card->addSubview(title);
        card->addSubview(messageArea);
        card->addSubview(cancel);
        card->addSubview(done);
        // The card keeps only weak pointers to these; they were added as subviews above.
        card->titleLabel_ = title;
        card->messageLabel_ = message;
        card->messageArea_ = messageArea;
        card->cancelButton_ = cancel;
        card->doneButton_ = done;
        return {card};
    }
};

void MXAlertView::awakeFromNib() {
    mxc_setRadius(*this, 5);
    // The card's corners get radius 5 and each button's radius 3.
    for (ui::Button* button : {cancelButton(), doneButton()}) mxc_setRadius(*button, 3);
}

void MXAlertView::layoutSubviews() {
    const gfx::Size size = bounds().size;
    // Each part is placed only when its weak pointer still resolves.
    if (auto* title = titleLabel()) title->setFrame({0, 15, size.width, 24});
    if (auto area = messageArea_.lock()) {
        const gfx::Size message = messageLabel() ? messageLabel()->frame().size : gfx::Size{};
        // The area takes every point of height the chrome leaves. The label's size becomes the
        // scroll content, so a label taller than the area scrolls. For a card 400 tall, the area
        // is 265 tall.
        area->setFrame({kMessageInset, kMessageTop, size.width - 2 * kMessageInset,
                        std::max(0.0, size.height - kChromeHeight)});
        area->setContentSize(message);
    }
    // Two equal buttons inside the insets, kButtonGap apart: a 315-wide card gives (315 - 40 - 10)
    // / 2 = 132.5 each.
    const double buttonWidth = (size.width - 2 * kMessageInset - kButtonGap) / 2;
    // The buttons are pinned 60 above the card's bottom, whatever its height.
    const double y = size.height - kButtonBottom - kButtonHeight;
    if (auto* cancel = cancelButton()) cancel->setFrame({kMessageInset, y, buttonWidth, kButtonHeight});
    if (auto* done = doneButton()) {
        done->setFrame({kMessageInset + buttonWidth + kButtonGap, y, buttonWidth, kButtonHeight});
    }
}

std::shared_ptr<MXAlertView> MXAlertView::popupWithTitle(const std::optional<std::string>& title,
                                                         const std::string& message,
                                                         const std::optional<std::string>& doneTitle,
                                                         DoneBlock doneBlock) {
    // Registered once, before the first load, so that xibView finds the builder by the class name.
    if (!ui::Nib::contains(kClassName)) ui::Nib::registerNib(kClassName, &MXAlertViewNib::build);
    auto card = xibView<MXAlertView>();
    // When the card cannot be loaded, nothing is shown and the caller gets null.
    if (!card) return nullptr;

    gfx::Rect frame = card->frame();
    // A 375-wide screen gives a 315-wide card.
    frame.size.width = ui::Screen::main().bounds().size.width - 2 * kSideMargin;
    card->setFrame(frame);
    card->doneBlock_ = std::move(doneBlock);

    ui::Label& label = *card->messageLabel();
    gfx::ParagraphStyle paragraph;
    paragraph.alignment = gfx::TextAlignment::Left;
    paragraph.lineSpacing = 10;
    label.setAttributedText(gfx::AttributedString(
        message, gfx::TextAttributes{gfx::Font::systemFont(14), colorWithHexString("#333333"), paragraph}));
    // The label wraps at the card's inner width and is never shorter than 70.
    mx_sizeToFitWithTextWidth(label, frame.size.width - 2 * kMessageInset, kMessageMinHeight);
    // A 667-tall screen gives 607, so a label taller than 472 makes the message scroll.
    const double tallest = ui::Screen::main().bounds().size.height - 2 * kScreenMargin;
    if (label.frame().height() + kChromeHeight > tallest) {
        // The message scrolls: its area holds exactly what the label draws.
        gfx::Rect fitted = label.frame();
        fitted.size.height = label.sizeThatFits({fitted.width(), 0}).height;
        label.setFrame(fitted);
    }
    // Label height plus chrome, capped at tallest: a 70-high label gives a 205-high card.
    frame.size.height = std::min(label.frame().height() + kChromeHeight, tallest);
    card->setFrame(frame);
    // The next layout fits the message area to the new height.
    card->setNeedsLayout();

    // Without a title the heading is "温馨提示"; without a confirm title the button keeps "确定".
    card->titleLabel()->setText(title.value_or("温馨提示"));
    card->doneButton()->setTitle(doneTitle.value_or("确定"), ui::ControlStateNormal);
    card->cancelButton()->addTarget(&MXAlertView::cancelButtonTouched, ui::ControlEventTouchUpInside);
    card->doneButton()->addTarget(&MXAlertView::doneButtonTouched, ui::ControlEventTouchUpInside);

    // Turns touch-outside dismissal off, with out-to-bottom as the out-movement, before the card
    // drops in from the top to the centre.
    MXPopover::enableTouchedDismiss(false, MXAnimationTypeOutToBottom);
    MXPopover::popView(card, MXAnimationTypeFromTopToCenter);
    return card;
}

std::shared_ptr<MXAlertView> MXAlertView::popupWithMessage(const std::string& message, DoneBlock doneBlock) {
    return popupWithTitle(std::nullopt, message, std::nullopt, std::move(doneBlock));
}

void MXAlertView::cancelButtonTouched(ui::Control&) {
    // After the dismissal it sets the same touch setting that popupWithTitle set.
    MXPopover::dismiss([] { MXPopover::enableTouchedDismiss(false, MXAnimationTypeOutToBottom); });
}

void MXAlertView::doneButtonTouched(ui::Control& sender) {
    // The card is the button's superview; for a button elsewhere, card is null and only the
    // dismissal runs.
    auto* card = dynamic_cast<MXAlertView*>(sender.superview());
    // Held while the block runs: the block may show another popup.
    auto keep = card ? card->sharedView() : nullptr;
    if (card && card->doneBlock_) card->doneBlock_();
    // The dismissal always follows, after the block when there is one.
    cancelButtonTouched(sender);
}

}  // namespace tvk
