/*
 * Builds the WeChat-or-plain registration popup, lays it out by hand and passes button taps to a
 * caller's block. load registers the build function under kClassName if no entry exists yet, then
 * creates the view through xibView. The build function creates the title, message and two buttons,
 * keeps weak references to them in the view and points both buttons at buttonsTouched.
 * layoutSubviews places everything from the current bounds, so a caller may resize the popup after
 * loading. buttonsTouched hands the tapped button's tag to the block set with
 * setButtonsTouchedBlock.
 */
#include "accounts/RegisterTipsView.h"

#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "widgets/AppColor.h"
#include "widgets/ViewUtilities.h"

namespace tvk {

namespace {

// Side margin of the message and buttons, and the space left below the buttons.
constexpr double kInset = 20;
constexpr double kButtonHeight = 40;
// Horizontal space between the two buttons, which split the remaining width equally.
constexpr double kButtonGap = 10;

// The tag is how buttonsTouched tells the two choices apart, so each button needs a distinct tag.
std::shared_ptr<ui::Button> makeChoice(const std::string& title, const gfx::Color& background, int tag) {
    auto button = ui::Button::make();
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    button->titleLabel()->setFont(gfx::Font::systemFont(15));
    button->setBackgroundColor(background);
    button->setTag(tag);
    return button;
}

}  // namespace

// The popup's interface file.
struct RegisterTipsViewNib {
    static std::vector<std::shared_ptr<ui::View>> build(ui::Responder*) {
        // 300 by 190 is only a starting size: RegisterVC::popupTipsView replaces the width, and
        // layoutSubviews follows the new bounds.
        auto tips = std::make_shared<RegisterTipsView>(gfx::Rect{0, 0, 300, 190});
        tips->setBackgroundColor(gfx::Color::white());

        auto title = ui::Label::make();
        title->setText("温馨提示");
        title->setFont(gfx::Font::boldSystemFont(17));
        title->setTextColor(lessBlackColor());
        title->setTextAlignment(gfx::TextAlignment::Center);
        auto message = ui::Label::make();
        message->setText("注册时授权微信，以后可以用微信一键登录，分享收益也会记在同一个帐号里。");
        message->setFont(gfx::Font::systemFont(14));
        message->setTextColor(colorWithHexString("#666666"));
        // Zero lines lets the message wrap within the 60-point-high frame that layoutSubviews
        // gives it.
        message->setNumberOfLines(0);
        auto notAuth = makeChoice("直接注册", colorWithHexString("#bbbbbb"), RegisterTipsView::kNotAuthTag);
        auto auth = makeChoice("授权微信", tabBarTintColor(), RegisterTipsView::kAuthTag);

        for (const auto& v : std::vector<std::shared_ptr<ui::View>>{title, message, notAuth, auth}) {
            tips->addSubview(v);
        }
        // The view stores weak references only, so each getter returns null once nothing else
        // holds that subview.
        tips->titleLabel_ = title;
        tips->messageLabel_ = message;
        tips->notAuthButton_ = notAuth;
        tips->authButton_ = auth;
        // Both buttons share one action; the tag set in makeChoice separates them.
        notAuth->addTarget(tips.get(), &RegisterTipsView::buttonsTouched, ui::ControlEventTouchUpInside);
        auth->addTarget(tips.get(), &RegisterTipsView::buttonsTouched, ui::ControlEventTouchUpInside);
        return {tips};
    }
};

std::shared_ptr<RegisterTipsView> RegisterTipsView::load() {
    // Registration runs once per kClassName; later loads reuse the stored build function.
    if (!ui::Nib::contains(kClassName)) ui::Nib::registerNib(kClassName, &RegisterTipsViewNib::build);
    return xibView<RegisterTipsView>();
}

void RegisterTipsView::awakeFromNib() {
    mxc_setRadius(*this, 5);
    // Buttons get a smaller corner radius (3) than the popup itself (5).
    for (ui::Button* button : {authButton(), notAuthButton()}) mxc_setRadius(*button, 3);
}

void RegisterTipsView::layoutSubviews() {
    const gfx::Size size = bounds().size;
    if (auto title = titleLabel_.lock()) title->setFrame({0, 15, size.width, 24});
    if (auto message = messageLabel_.lock()) message->setFrame({kInset, 50, size.width - 2 * kInset, 60});
    // Example: width 300 gives (300 - 40 - 10) / 2 = 125 per button; height 190 gives y = 190 - 20
    // - 40 = 130, so the buttons sit at x 20 and x 155.
    const double buttonWidth = (size.width - 2 * kInset - kButtonGap) / 2;
    const double y = size.height - kInset - kButtonHeight;
    if (auto* notAuth = notAuthButton()) notAuth->setFrame({kInset, y, buttonWidth, kButtonHeight});
    if (auto* auth = authButton())
        auth->setFrame({kInset + buttonWidth + kButtonGap, y, buttonWidth, kButtonHeight});
}

void RegisterTipsView::buttonsTouched(ui::Control& sender) {
    // With no block set, a tap does nothing.
    if (!buttonsTouchedBlock_) return;
    // Held while the block runs: the block dismisses this popup.
    auto keep = sharedView();
    // Calling a copy keeps the callable alive even if the block replaces buttonsTouchedBlock_
    // while it runs.
    auto block = buttonsTouchedBlock_;
    block(*this, sender.tag());
}

}  // namespace tvk
