#pragma once

#include <memory>
#include <optional>

#include "accounts/MUser.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "widgets/FormReturn.h"

namespace tvk {

// The phone-and-password login with WeChat as the other way in, and the entrance to registration and
// password reset. Always the root of its own navigation controller, presented modally by whoever needs
// a member; the whole flow runs inside it and closes as a whole on login or cancel.
class LoginVC : public ui::ViewController {
  public:
    static constexpr const char* kClassName = "LoginVC";

    // Present it animated over the screen that needs a login; the login is heard through
    // kUserDidLoginNotificationKey.
    static std::shared_ptr<ui::NavigationController> instanceNavigationController();

    ~LoginVC() override;

    ui::TextField* phoneField() const { return phoneField_.lock().get(); }
    ui::TextField* passwordField() const { return passwordField_.lock().get(); }
    ui::Button* loginButton() const { return loginButton_.lock().get(); }

    void loadView() override;
    void viewDidLoad() override;
    void touchesEnded(const ui::Touches& touches) override;

    void loginButtonTouched();
    void registerButtonTouched();
    void resetPasswordButtonTouched();
    void wechatAuthButtonTouched();
    void cancelButtonTouched();

    // The common end of both logins.
    void handleLoginResult(const std::optional<base::Error>& error,
                           const std::optional<PBUserWechatAuthInfo>& authInfo);
    void pushRegisterVCWithWechatAuthInfo(const std::optional<PBUserWechatAuthInfo>& authInfo);

  private:
    friend struct LoginVCNib;

    void enableLoginButtonOrNot();
    void login();
    void wechatAuthLogin();
    void endEditing();

    std::weak_ptr<ui::TextField> phoneField_;
    std::weak_ptr<ui::TextField> passwordField_;
    std::weak_ptr<ui::Button> loginButton_;
    // The phone login in flight; freeing the screen cancels it.
    std::shared_ptr<MUser> user_;
    base::Observation textObservation_;
    FormReturn form_;
    // Whether the overlay shows this screen's spinner, which goes when the screen goes.
    bool showsSpinner_ = false;
};

}  // namespace tvk
