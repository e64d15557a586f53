/*
 * Builds and runs the Weibo share card. ShareViewNib::build, registered under kClassName, lays out
 * a 300 by 250 card: heading, image, title, intro, a comment field, and cancel and send buttons
 * wired to cancelButtonTouched and doneButtonTouched. instanceAndShowShareView loads the card
 * through xibView, sets a default cancelblock and shows it centred through MXPopover. awakeFromNib
 * gives the field and send button to a FormReturn and observes the keyboard-will-show
 * notification, which moves the card up. Pressing send only runs doneblock; the card does not
 * close by itself.
 */
#include "shell/ShareView.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/Nib.h"
#include "widgets/AppColor.h"
#include "widgets/MXPopover.h"
#include "widgets/ViewUtilities.h"

namespace tvk {
namespace {

constexpr double kWidth = 300;
constexpr double kHeight = 250;
constexpr double kInset = 15;
constexpr double kImageSide = 70;
constexpr double kButtonHeight = 40;

std::shared_ptr<ui::Button> makeButton(const gfx::Rect& frame, const char* title,
                                       const gfx::Color& background) {
    auto button = ui::Button::make(frame);
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    button->titleLabel()->setFont(gfx::Font::systemFont(16));
    button->setBackgroundColor(background);
    mxc_setRadius(*button, 3);
    return button;
}

}  // namespace

// The card's interface file.
struct ShareViewNib {
    static std::vector<std::shared_ptr<ui::View>> build(ui::Responder*) {
        auto card = std::make_shared<ShareView>(gfx::Rect{0, 0, kWidth, kHeight});
        card->setBackgroundColor(gfx::Color::white());

        auto heading = ui::Label::make({0, 12, kWidth, 24});
        heading->setText("分享到新浪微博");
        heading->setFont(gfx::Font::boldSystemFont(16));
        heading->setTextColor(colorWithHexString("#333333"));
        heading->setTextAlignment(gfx::TextAlignment::Center);
        card->addSubview(heading);

        // The text column starts right of the image, at 15 + 70 + 10 = 95, and is 300 - 95 - 15 =
        // 190 wide.
        const double textX = kInset + kImageSide + 10;
        const double textWidth = kWidth - textX - kInset;
        auto image = ui::ImageView::make({kInset, 48, kImageSide, kImageSide});
        image->setContentMode(ui::ContentMode::ScaleAspectFill);
        image->setClipsToBounds(true);
        image->setBackgroundColor(colorWithHexString("#eeeeee"));
        auto title = ui::Label::make({textX, 46, textWidth, 40});
        title->setFont(gfx::Font::boldSystemFont(14));
        title->setTextColor(colorWithHexString("#333333"));
        title->setNumberOfLines(2);
        auto intro = ui::Label::make({textX, 86, textWidth, 34});
        intro->setFont(gfx::Font::systemFont(12));
        intro->setTextColor(colorWithHexString("#999999"));
        intro->setNumberOfLines(2);

        auto field = ui::TextField::make({kInset, 132, kWidth - 2 * kInset, 40});
        field->setPlaceholder("说点什么吧…");
        field->setFont(gfx::Font::systemFont(14));
        field->setTextColor(colorWithHexString("#333333"));
        field->setBorderStyle(ui::TextBorderStyle::RoundedRect);

        // There are 15 at each side and between the two buttons. Each is (300 - 45) / 2 = 127.5
        // wide at y 250 - 15 - 40 = 195, with the send button at x 157.5.
        const double buttonWidth = (kWidth - 3 * kInset) / 2;
        const double buttonY = kHeight - kInset - kButtonHeight;
        auto cancel = makeButton({kInset, buttonY, buttonWidth, kButtonHeight}, "取消",
                                 gfx::Color::rgb255(187, 187, 187));
        auto done = makeButton({2 * kInset + buttonWidth, buttonY, buttonWidth, kButtonHeight}, "发送",
                               colorWithHexString("#FF8000"));
        cancel->setCancelControl(true);
        cancel->addTarget(card.get(), &ShareView::cancelButtonTouched, ui::ControlEventTouchUpInside);
        done->addTarget(card.get(), &ShareView::doneButtonTouched, ui::ControlEventTouchUpInside);

        for (const std::shared_ptr<ui::View>& view :
             std::initializer_list<std::shared_ptr<ui::View>>{image, title, intro, field, cancel, done})
            card->addSubview(view);
        // The card keeps only weak pointers to its parts, so each accessor returns null once a
        // part is gone.
        card->imageView_ = image;
        card->titleLabel_ = title;
        card->introLabel_ = intro;
        card->textField_ = field;
        card->cancelButton_ = cancel;
        card->doneButton_ = done;
        return {card};
    }
};

std::shared_ptr<ShareView> ShareView::instanceAndShowShareView() {
    if (!ui::Nib::contains(kClassName)) ui::Nib::registerNib(kClassName, &ShareViewNib::build);
    auto card = xibView<ShareView>();
    if (!card) return nullptr;
    mxc_setRadius(*card, 5);
    std::weak_ptr<ui::View> weakCard = card;
    // The card stores this block, so capturing the card strongly would make the card keep itself
    // alive; it is captured weakly instead.
    card->cancelblock = [weakCard] {
        if (auto card = weakCard.lock()) card->resignFirstResponder();
        MXPopover::dismissWithType(MXAnimationTypeOutToBottom);
    };
    MXPopover::popView(card, MXAnimationTypeFromBottomToCenter);
    MXPopover::enableTouchedDismiss(false, MXAnimationTypeOutToBottom);
    return card;
}

void ShareView::awakeFromNib() {
    if (auto field = textField_.lock()) form_.setFields({field}, doneButton_);
    keyboardObservation_ = base::NotificationCenter::defaultCenter().addObserver(
        ui::Keyboard::kWillShowNotification, nullptr,
        [this](const base::Notification& notification) { keyboardWillShowNotification(notification); });
}

void ShareView::keyboardWillShowNotification(const base::Notification&) {
    ui::View* parent = superview();
    // A card that is not yet in a view has nowhere to move and is left alone.
    if (!parent) return;
    const gfx::Rect area = parent->bounds();
    // The target is the parent's centre raised by kKeyboardLift. In a 375 by 667 parent the card's
    // centre goes to (187.5, 213.5), animated over 0.2 s from wherever it is.
    const gfx::Point lifted{area.midX(), area.midY() - kKeyboardLift};
    ui::View::animateKeyframesWithDuration(
        kKeyboardLiftDuration, 0, ui::AnimationOptionBeginFromCurrentState, [this, lifted] {
            ui::View::addKeyframeWithRelativeStartTime(0, 1, [this, lifted] { setCenter(lifted); });
        });
}

void ShareView::cancelButtonTouched(ui::Control&) {
    if (cancelblock) cancelblock();
}

void ShareView::doneButtonTouched(ui::Control&) {
    // Held while the block runs: the block closes the card.
    auto keep = sharedView();
    if (doneblock) doneblock(*this);
}

bool ShareView::resignFirstResponder() {
    // The field is asked to resign before the view, and the view's own answer is what is returned.
    if (auto* field = textField()) field->resignFirstResponder();
    return ui::View::resignFirstResponder();
}

bool ShareView::becomeFirstResponder() {
    auto* field = textField();
    // Returns false when there is no field, without asking the base view.
    return field && field->becomeFirstResponder();
}

void ShareView::dismiss() {
    // Focus is given up before the popup is dismissed, as the default cancelblock also does.
    resignFirstResponder();
    MXPopover::dismissWithType(MXAnimationTypeOutToBottom);
}

}  // namespace tvk
