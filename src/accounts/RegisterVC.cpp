/*
 * Runs registration and WeChat phone binding on one form. The build function lays out a tips line,
 * phone, code and password rows, a license checkbox and link, and the done button, then hands weak
 * references to the screen and wires the taps. The constructor fixes the mode from whether a
 * WeChat authorisation was passed. On submit, binding registers at once. Plain registration first
 * shows RegisterTipsView, and the member's choice either drops any authorisation or fetches a new
 * one before registering. userRegister sends the three texts and any authorisation through
 * holdUser(), and on success closes the whole login flow.
 */
#include "accounts/RegisterVC.h"

#include "accounts/AccountForm.h"
#include "accounts/LicenseVC.h"
#include "accounts/RegisterTipsView.h"
#include "core/util/StringUtils.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "proto/UserValues.h"
#include "widgets/AppColor.h"
#include "widgets/MXPopover.h"

namespace tvk {

using namespace accountform;

// The screen's interface file.
struct RegisterVCNib {
    static std::vector<std::shared_ptr<ui::View>> build(ui::Responder* owner) {
        // If the owner is not a RegisterVC, the views are still built, but nothing is stored or
        // wired.
        auto* screen = dynamic_cast<RegisterVC*>(owner);
        const double width = ui::Screen::main().bounds().size.width;
        auto root = ui::View::make(ui::Screen::main().bounds());
        root->setBackgroundColor(lightLightGrayColor());

        // y walks down the page: a 40-point tips line, the rows, a 12-point gap, the checkbox
        // line, then 45 more points before the done button.
        double y = kContentTop;
        auto tips = ui::Label::make({kMargin, y, width - 2 * kMargin, 40});
        tips->setFont(gfx::Font::systemFont(13));
        tips->setTextColor(colorWithHexString("#999999"));
        root->addSubview(tips);
        y += 40;

        auto phone = makeField("手机号", "请输入手机号", false, ui::KeyboardType::NumberPad);
        auto code = makeField("验证码", "请输入验证码", false, ui::KeyboardType::NumberPad);
        auto codeButton = makeCodeButton();
        auto password = makeField("密码", "请设置登录密码", true);
        auto rows = std::make_shared<FormRowsView>();
        rows->addRow(phone);
        rows->addRow(code, codeButton);
        rows->addRow(password);
        rows->setFrame({0, y, width, rows->rowsHeight()});
        root->addSubview(rows);
        y += rows->rowsHeight() + 12;

        // The 30-point square starts 5 points above and left of the 20-point text line, so its
        // centre (y + 10) matches the label's.
        auto accept = ui::Button::make({kMargin - 5, y - 5, 30, 30});
        root->addSubview(accept);
        auto agree = ui::Label::make({kMargin + 25, y, 92, 20});
        agree->setText("我已阅读并同意");
        agree->setFont(gfx::Font::systemFont(13));
        agree->setTextColor(colorWithHexString("#666666"));
        root->addSubview(agree);
        // kMargin + 117 is the agree label's start (kMargin + 25) plus its 92-point width, so the
        // link follows the text directly.
        auto license = ui::Button::make({kMargin + 117, y - 5, 160, 30});
        license->setTitle("《软件许可及服务协议》", ui::ControlStateNormal);
        license->setTitleColor(colorWithHexString("#ff8000"), ui::ControlStateNormal);
        license->titleLabel()->setFont(gfx::Font::systemFont(13));
        license->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        root->addSubview(license);
        y += 20 + 25;

        auto done = makeMainButton("注册");
        done->setFrame({kMargin, y, width - 2 * kMargin, kButtonHeight});
        root->addSubview(done);

        if (screen) {
            screen->tipsLabel_ = tips;
            screen->phoneField_ = phone;
            screen->codeField_ = code;
            screen->codeButton_ = codeButton;
            screen->passwordField_ = password;
            screen->acceptButton_ = accept;
            screen->doneButton_ = done;
            // The explicit template argument is needed because both actions are members of the
            // VerifyCodeFormVC base.
            codeButton->addTarget<VerifyCodeFormVC>(screen, &VerifyCodeFormVC::codeButtonTouched,
                                                    ui::ControlEventTouchUpInside);
            done->addTarget<VerifyCodeFormVC>(screen, &VerifyCodeFormVC::doneButtonTouched,
                                              ui::ControlEventTouchUpInside);
            accept->addTarget(screen, &RegisterVC::acceptButtonTouched, ui::ControlEventTouchUpInside);
            license->addTarget(screen, &RegisterVC::licenseButtonTouched, ui::ControlEventTouchUpInside);
        }
        return {root};
    }
};

// isBinding_ is declared after wechatAuthInfo_, so it is initialised after it and may read it. The
// mode stays fixed even when the popup or the WeChat step later changes wechatAuthInfo_.
RegisterVC::RegisterVC(std::optional<PBUserWechatAuthInfo> wechatAuthInfo)
    : wechatAuthInfo_(std::move(wechatAuthInfo)), isBinding_(wechatAuthInfo_.has_value()) {}

void RegisterVC::loadView() {
    if (!ui::Nib::contains(kClassName)) ui::Nib::registerNib(kClassName, &RegisterVCNib::build);
    auto views = ui::Nib::instantiate(kClassName, this);
    // If the interface file yields no views, a plain full-screen view keeps the screen usable.
    setView(views.empty() ? ui::View::make(ui::Screen::main().bounds()) : views.front());
}

void RegisterVC::viewDidLoad() {
    VerifyCodeFormVC::viewDidLoad();
    setTitle(isBinding_ ? "绑定手机号" : "注册");
    if (auto* tips = tipsLabel()) {
        tips->setText(isBinding_ ? "您是第一次授权登录，请绑定手机号" : "输入手机号，点击获取验证码");
    }
    if (auto* done = doneButton()) done->setTitle(isBinding_ ? "绑定" : "注册", ui::ControlStateNormal);
    // The checkbox starts ticked, overriding accept_'s false default; the image is updated to
    // match.
    setAccept(true);
}

int RegisterVC::verifyCodeType() const { return VerifyCodeTypeRegister; }

// accept_ changes even when the button is gone; only the image update needs the button.
void RegisterVC::setAccept(bool accept) {
    accept_ = accept;
    if (auto* button = acceptButton()) {
        button->setImage(ui::Image::imageNamed(accept ? "bg_checkbox_selected" : "bg_checkbox_default"),
                         ui::ControlStateNormal);
    }
}

void RegisterVC::acceptButtonTouched() {
    setAccept(!accept_);
    // Touching the checkbox changes accept_, which is part of the done-button condition, so the
    // condition is checked again.
    enableDoneButtonOrNot();
}

void RegisterVC::licenseButtonTouched() {
    if (auto navigation = navigationController()) {
        navigation->pushViewController(std::make_shared<LicenseVC>(), true);
    }
}

void RegisterVC::enableDoneButtonOrNot() {
    auto* done = doneButton();
    if (!done) return;
    // Done is enabled only if all three fields exist, the phone passes isPhoneNumber, password and
    // code are non-empty, and the license box is ticked.
    const bool complete = phoneField() && passwordField() && codeField() &&
                          isPhoneNumber(phoneField()->text()) && !isEmptyString(passwordField()->text()) &&
                          !isEmptyString(codeField()->text()) && accept_;
    setMainButtonEnabled(*done, complete);
}

void RegisterVC::submit() {
    // Binding already holds the authorisation from the first WeChat login; plain registration lets
    // the popup decide whether to add one.
    if (isBinding_) {
        userRegister();
    } else {
        popupTipsView();
    }
}

void RegisterVC::popupTipsView() {
    auto tips = RegisterTipsView::load();
    if (!tips) return;
    gfx::Rect frame = tips->frame();
    // Only the width changes, e.g. a 375-point view gives 328.125, while the height stays 190 from
    // the build function.
    frame.size.width = view()->bounds().size.width * 7 / 8;
    tips->setFrame(frame);
    // A weak reference, so the popup's block does not keep the screen alive.
    std::weak_ptr<ui::ViewController> weak = weakSelf();
    tips->setButtonsTouchedBlock([weak](RegisterTipsView&, int tag) {
        if (auto self = std::static_pointer_cast<RegisterVC>(weak.lock())) {
            if (tag == RegisterTipsView::kNotAuthTag) {
                // Clears any earlier authorisation so a plain registration sends none.
                self->wechatAuthInfo_.reset();
                self->userRegister();
            } else {
                self->getWechatAuthAndRegister();
            }
        }
        // The popover is dismissed whether or not the screen still exists.
        MXPopover::dismiss();
    });
    // A touch outside also dismisses, and then neither registration path runs.
    MXPopover::enableTouchedDismiss(true, MXAnimationTypeOutToBottom);
    MXPopover::popView(tips, MXAnimationTypeFromTopToCenter);
}

void RegisterVC::getWechatAuthAndRegister() {
    std::weak_ptr<ui::ViewController> weak = weakSelf();
    MUser::getWechatAuthInVC(weak, [weak](std::optional<PBUserWechatAuthInfo> auth,
                                          std::optional<base::Error> error) {
        auto self = std::static_pointer_cast<RegisterVC>(weak.lock());
        if (!self) return;
        if (!auth) {
            // With no authorisation and no error, a generic failure message is shown in its place.
            self->showErrorMessage(error.value_or(base::Error::make("授权失败", 0, "授权失败，请稍后再试")));
            return;
        }
        // Stored so userRegister sends it, while isBinding_ stays false and the texts remain those
        // of registration.
        self->wechatAuthInfo_ = std::move(auth);
        self->userRegister();
    });
}

void RegisterVC::userRegister() {
    // If any field is gone, no request is sent and no spinner is shown.
    if (!phoneField() || !passwordField() || !codeField()) return;
    showSpinner();
    std::weak_ptr<ui::ViewController> weak = weakSelf();
    // The reply uses this only after the weak check confirms the screen still exists.
    holdUser().registerWithUsername(phoneField()->text(), passwordField()->text(), codeField()->text(),
                                    wechatAuthInfo_, [this, weak](std::optional<base::Error> error) {
                                        if (weak.expired()) return;
                                        releaseUser();
                                        if (error) {
                                            showErrorMessage(*error);
                                            return;
                                        }
                                        showSuccessMessage(isBinding_ ? "绑定成功" : "注册成功");
                                        endEditing();
                                        // Closes the presented login flow, not just this screen.
                                        dismissViewController(true);
                                    });
}

}  // namespace tvk
