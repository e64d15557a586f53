/*
 * Runs the password-reset form, using the registration pattern without tips, checkbox or WeChat.
 * The build function creates phone, code and new-password rows plus a confirm button, hands weak
 * references to the screen and wires the taps to the VerifyCodeFormVC base. The base calls back
 * into enableDoneButtonOrNot to gate the button, into verifyCodeType to choose the SMS, and into
 * submit. resetPassword sends the three texts through holdUser(), releases it when the reply
 * arrives, and on success pops back to the screen that pushed it.
 */
#include "accounts/ResetPasswordVC.h"

#include "accounts/AccountForm.h"
#include "core/util/StringUtils.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "proto/UserValues.h"
#include "widgets/AppColor.h"

namespace tvk {

using namespace accountform;

// The screen's interface file.
struct ResetPasswordVCNib {
    static std::vector<std::shared_ptr<ui::View>> build(ui::Responder* owner) {
        // A null cast still builds the views; the fields are just not stored or wired.
        auto* screen = dynamic_cast<ResetPasswordVC*>(owner);
        const double width = ui::Screen::main().bounds().size.width;
        auto root = ui::View::make(ui::Screen::main().bounds());
        root->setBackgroundColor(lightLightGrayColor());

        auto phone = makeField("手机号", "请输入手机号", false, ui::KeyboardType::NumberPad);
        auto code = makeField("验证码", "请输入验证码", false, ui::KeyboardType::NumberPad);
        auto codeButton = makeCodeButton();
        auto password = makeField("新密码", "请输入新密码", true);
        auto rows = std::make_shared<FormRowsView>();
        rows->addRow(phone);
        rows->addRow(code, codeButton);
        rows->addRow(password);
        // The helper places the rows and the main button on root, and returns the button stored
        // below as doneButton_.
        auto done = addRowsAndMainButton(*root, rows, width, "确定");

        if (screen) {
            screen->phoneField_ = phone;
            screen->codeField_ = code;
            screen->codeButton_ = codeButton;
            screen->passwordField_ = password;
            screen->doneButton_ = done;
            // Explicit template argument: the actions belong to VerifyCodeFormVC, not this class.
            codeButton->addTarget<VerifyCodeFormVC>(screen, &VerifyCodeFormVC::codeButtonTouched,
                                                    ui::ControlEventTouchUpInside);
            done->addTarget<VerifyCodeFormVC>(screen, &VerifyCodeFormVC::doneButtonTouched,
                                              ui::ControlEventTouchUpInside);
        }
        return {root};
    }
};

void ResetPasswordVC::loadView() {
    if (!ui::Nib::contains(kClassName)) ui::Nib::registerNib(kClassName, &ResetPasswordVCNib::build);
    auto views = ui::Nib::instantiate(kClassName, this);
    // An empty instantiation falls back to a blank full-screen view.
    setView(views.empty() ? ui::View::make(ui::Screen::main().bounds()) : views.front());
}

void ResetPasswordVC::viewDidLoad() {
    VerifyCodeFormVC::viewDidLoad();
    setTitle("重置密码");
}

// Tells the base which kind of verify code to request for this phone.
int ResetPasswordVC::verifyCodeType() const { return VerifyCodeTypeResetPassword; }

void ResetPasswordVC::enableDoneButtonOrNot() {
    auto* done = doneButton();
    if (!done) return;
    // Same rule as registration minus the license checkbox: fields present, valid phone, non-empty
    // password and code.
    const bool complete = phoneField() && passwordField() && codeField() &&
                          isPhoneNumber(phoneField()->text()) && !isEmptyString(passwordField()->text()) &&
                          !isEmptyString(codeField()->text());
    setMainButtonEnabled(*done, complete);
}

void ResetPasswordVC::submit() { resetPassword(); }

void ResetPasswordVC::resetPassword() {
    // Missing fields mean no request and no spinner.
    if (!phoneField() || !passwordField() || !codeField()) return;
    showSpinner();
    // The reply uses this only after the weak check confirms the screen still exists.
    std::weak_ptr<ui::ViewController> weak = weakSelf();
    holdUser().resetPasswordWithUsername(phoneField()->text(), passwordField()->text(), codeField()->text(),
                                         [this, weak](std::optional<base::Error> error) {
                                             if (weak.expired()) return;
                                             releaseUser();
                                             if (error) {
                                                 showErrorMessage(*error);
                                                 return;
                                             }
                                             showSuccessMessage("重设密码成功");
                                             endEditing();
                                             // Unlike registration, success pops a single screen
                                             // instead of closing the login flow.
                                             if (auto navigation = navigationController()) {
                                                 navigation->popViewController(true);
                                             }
                                         });
}

}  // namespace tvk
