/*
 * Builds and pops the red-packet outcome card. The grab entry point goes through an MHongBao model
 * and the check-in entry point through MMoney, and each first shows a progress overlay. On the
 * answer, transport failures, unreadable answers and unlisted codes get an info overlay; success
 * or a listed server refusal dismisses the overlay and pops a card. popCard sizes the card to the
 * screen width and chooses between the amount and a tip. layoutSubviews then places each subview
 * in units scaled by the card's width over kWidth.
 */
#include "earnings/HongBaoPlugin.h"

#include "core/net/TVKConnection.h"
#include "earnings/MHongBao.h"
#include "earnings/MMoney.h"
#include "platform/base/Format.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "widgets/AppColor.h"
#include "widgets/HubHelper.h"
#include "widgets/MXPopover.h"
#include "widgets/ViewUtilities.h"

namespace tvk {
namespace {

const gfx::Color kCardRed = gfx::Color::rgb255(218, 68, 55);
const gfx::Color kGold = gfx::Color::rgb255(255, 241, 119);

// Only the server's own refusals lead to the card: an answer that failed to read is not one.
bool isServerRefusal(const std::optional<base::Error>& error, std::initializer_list<int64_t> codes) {
    // Only errors in kApiErrorDomain count. For a grab, code -2 in that domain pops the card,
    // while code -3, or -1 from any other domain, gets the info overlay.
    if (!error || error->domain != kApiErrorDomain) return false;
    for (int64_t code : codes) {
        if (error->code == code) return true;
    }
    return false;
}

std::shared_ptr<ui::Label> label(double size, gfx::Color color, bool bold = false) {
    auto l = ui::Label::make();
    l->setFont(bold ? gfx::Font::boldSystemFont(size) : gfx::Font::systemFont(size));
    l->setTextColor(color);
    l->setTextAlignment(gfx::TextAlignment::Center);
    return l;
}

}  // namespace

HongBaoPlugin::HongBaoPlugin() : ui::View(gfx::Rect{0, 0, kWidth, kHeight}) {
    setBackgroundColor(gfx::Color::clear());
    containView_->setBackgroundColor(kCardRed);
    containView_->layer().cornerRadius = 12;
    containView_->setClipsToBounds(true);
    addSubview(containView_);

    coinView_->setBackgroundColor(kGold);
    containView_->addSubview(coinView_);
    auto coinMark = label(30, kCardRed, true);
    coinMark->setText("¥");
    // The tag lets layoutSubviews find the ¥ mark again and stretch it over the coin.
    coinMark->setTag(1);
    coinView_->addSubview(coinMark);

    titleLabel_ = label(20, kGold, true);
    titleLabel_->setText("恭喜发财，大吉大利");
    conLabel_ = label(15, gfx::Color::white());
    conLabel_->setText("恭喜您获得");
    moneyLabel_ = label(46, kGold, true);
    yuanLabel_ = label(16, kGold);
    yuanLabel_->setText("元");
    tipsLabel_ = label(17, gfx::Color::white());
    tipsLabel_->setNumberOfLines(0);
    bottomTipsLabel_ = label(12, gfx::Color::rgb255(255, 220, 210));
    bottomTipsLabel_->setText("已存入余额，可在我的收入中查看");
    for (auto& view : {titleLabel_, conLabel_, moneyLabel_, yuanLabel_, tipsLabel_, bottomTipsLabel_})
        containView_->addSubview(view);

    inviteButton_->setTitle("邀请好友，一起抢红包", ui::ControlStateNormal);
    inviteButton_->setTitleColor(kGold, ui::ControlStateNormal);
    inviteButton_->titleLabel()->setFont(gfx::Font::systemFont(16));
    mxc_setRadius(*inviteButton_, 5, 1, colorWithHexString("#FFF177"));
    inviteButton_->addTarget(this, &HongBaoPlugin::openShareView, ui::ControlEventTouchUpInside);
    containView_->addSubview(inviteButton_);

    closeButton_->setTitle("✕", ui::ControlStateNormal);
    closeButton_->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    closeButton_->titleLabel()->setFont(gfx::Font::systemFont(20));
    closeButton_->setCancelControl(true);
    closeButton_->addTarget(this, &HongBaoPlugin::closeButtonTouched, ui::ControlEventTouchUpInside);
    containView_->addSubview(closeButton_);
}

void HongBaoPlugin::layoutSubviews() {
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    // s scales every design constant: a card widened from 290 to 348 pt gives s = 1.2, and so a
    // 76.8 pt coin.
    const double s = w / kWidth;
    // containViewWidth_ was already scaled once in popCard, so it is not multiplied by s again.
    const double inner = containViewWidth_;
    containView_->setFrame({0, 0, w, h});
    const double coin = 64 * s;
    coinView_->setFrame({(w - coin) / 2, 34 * s, coin, coin});
    coinView_->layer().cornerRadius = coin / 2;
    if (auto mark = coinView_->viewWithTag(1)) mark->setFrame(coinView_->bounds());
    closeButton_->setFrame({w - 44 * s, 0, 44 * s, 44 * s});
    titleLabel_->setFrame({0, 112 * s, w, 28 * s});
    conLabel_->setFrame({0, 160 * s, w, 20 * s});
    // The amount is measured first so that it and the 元 unit can be centred together as one group.
    const double amountWidth = moneyLabel_->sizeThatFits({w, 60 * s}).width;
    const double yuanWidth = 20 * s;
    // With w = 290, an amount 80 wide and the unit 20 wide, the group starts at x = 95.
    const double amountX = (w - amountWidth - yuanWidth) / 2;
    moneyLabel_->setFrame({amountX, 186 * s, amountWidth, 58 * s});
    yuanLabel_->setFrame({amountX + amountWidth, 212 * s, yuanWidth, 24 * s});
    // The tip shares the amount's vertical band; the callers show either the amount or the tip,
    // never both.
    tipsLabel_->setFrame({(w - inner) / 2, 166 * s, inner, 70 * s});
    bottomTipsLabel_->setFrame({0, 256 * s, w, 18 * s});
    inviteButton_->setFrame({(w - inner) / 2, h - 84 * s, inner, 44 * s});
}

std::shared_ptr<HongBaoPlugin> HongBaoPlugin::popCard(float money, bool showsAmount,
                                                      const std::optional<std::string>& tip) {
    auto card = std::make_shared<HongBaoPlugin>();
    // The scale is the screen width over 375: a 414 pt screen gives about 1.104, making the card
    // about 320 × 420.
    const float scale = static_cast<float>(ui::Screen::main().bounds().size.width / kDesignWidth);
    gfx::Rect frame = card->frame();
    frame.size = {frame.size.width * scale, frame.size.height * scale};
    card->setFrame(frame);
    // It is scaled here rather than in layout because layoutSubviews reads it as already in screen
    // points.
    card->containViewWidth_ *= scale;
    card->moneyLabel_->setText(base::format("%.2f", money));
    card->moneyLabel_->setHidden(!showsAmount);
    card->conLabel_->setHidden(!showsAmount);
    card->yuanLabel_->setHidden(!showsAmount);
    card->tipsLabel_->setText(tip.value_or(""));
    card->tipsLabel_->setHidden(!tip);
    card->inviteButton_->setHidden(false);
    card->bottomTipsLabel_->setHidden(true);
    card->setNeedsLayout();
    MXPopover::popView(card, MXAnimationTypeFromTopToCenter);
    // Taps outside no longer dismiss the card, so only its two buttons close it.
    MXPopover::enableTouchedDismiss(false, MXAnimationOutType(0));
    return card;
}

std::shared_ptr<HongBaoPlugin> HongBaoPlugin::showGrabOutcome(
    std::shared_ptr<const PBReceiveHongBaoResult> result, const std::optional<base::Error>& error) {
    // Anything but a listed server refusal gets an info overlay and no card, and the caller
    // receives null.
    if (error && !isServerRefusal(error, {-1, -2})) {
        HubHelper::showInfoWithError(*error);
        return nullptr;
    }
    HubHelper::dismiss();
    // A refusal may arrive without a result; its amount is then 0, and that amount stays hidden.
    const float money = result ? result->money() : 0;
    if (!error) return popCard(money, true, std::nullopt);
    return popCard(money, false, HubHelper::messageForError(*error));
}

std::shared_ptr<HongBaoPlugin> HongBaoPlugin::showCheckInOutcome(const std::optional<base::Error>& error,
                                                                 float income) {
    if (error && !isServerRefusal(error, {-1})) {
        HubHelper::showInfoWithError(*error);
        return nullptr;
    }
    HubHelper::dismiss();
    if (!error) return popCard(income, true, std::nullopt);
    // A check-in refusal shows a fixed tip instead of the server's message.
    return popCard(income, false, std::string(kCheckedInTip));
}

void HongBaoPlugin::qiangHongBaoViewWithIdx(int32_t idx) {
    HubHelper::show();
    auto model = std::make_shared<MHongBao>();
    // The class owner holds the model strongly, so the model outlives this call until its
    // completion has run.
    MXObject& owner = classOwner<HongBaoPlugin>();
    mx_addStrongObject(owner, model);
    MHongBao* raw = model.get();
    // The callback captures only a raw pointer, so it does not keep the model alive by itself.
    model->qiangHongBaoLaLaLa(
        idx, [raw](std::shared_ptr<const PBReceiveHongBaoResult> result, std::optional<base::Error> error) {
            showGrabOutcome(std::move(result), error);
            // Let go once the model's own completion has returned.
            base::dispatchMain([raw] { mx_removeStrongObject(classOwner<HongBaoPlugin>(), raw); });
        });
}

void HongBaoPlugin::sign() {
    HubHelper::show();
    MMoney::userCheckIn(
        [](std::optional<base::Error> error, float income) { showCheckInOutcome(error, income); });
}

void HongBaoPlugin::closeButtonTouched(ui::Control&) {
    MXPopover::dismissWithType(MXAnimationTypeOutToBottom);
}

void HongBaoPlugin::openShareView() {
    // The share sheet opens only after the dismiss animation ends, from the key window's root
    // controller; with no key window nothing opens.
    MXPopover::dismissWithType(MXAnimationTypeOutToBottom, [] {
        auto window = ui::Application::shared().keyWindow();
        if (!window) return;
        auto root = std::dynamic_pointer_cast<ui::ViewController>(window->rootViewController());
        MMoney::shareInviteURLWithVC(root);
    });
}

}  // namespace tvk
