#pragma once

#include <memory>
#include <optional>

#include "accounts/VerifyCodeFormVC.h"
#include "platform/ui/Label.h"
#include "proto/User.pb.h"

namespace tvk {

// Registration from a phone number, an SMS verify code and a password, which logs the member in. With
// a WeChat authorisation it is the phone binding that completes a first WeChat login. Pushed inside the
// login flow, which it closes on success.
class RegisterVC : public VerifyCodeFormVC {
  public:
    static constexpr const char* kClassName = "RegisterVC";

    explicit RegisterVC(std::optional<PBUserWechatAuthInfo> wechatAuthInfo = std::nullopt);

    ui::Label* tipsLabel() const { return tipsLabel_.lock().get(); }
    ui::Button* acceptButton() const { return acceptButton_.lock().get(); }
    const std::optional<PBUserWechatAuthInfo>& wechatAuthInfo() const { return wechatAuthInfo_; }
    bool isBinding() const { return isBinding_; }
    bool accept() const { return accept_; }
    void setAccept(bool accept);

    void loadView() override;
    void viewDidLoad() override;

    void acceptButtonTouched();
    void licenseButtonTouched();

    void enableDoneButtonOrNot() override;

  protected:
    int verifyCodeType() const override;
    void submit() override;

  private:
    friend struct RegisterVCNib;

    void popupTipsView();
    void getWechatAuthAndRegister();
    void userRegister();

    std::weak_ptr<ui::Label> tipsLabel_;
    std::weak_ptr<ui::Button> acceptButton_;
    std::optional<PBUserWechatAuthInfo> wechatAuthInfo_;
    bool isBinding_ = false;
    bool accept_ = false;
};

}  // namespace tvk
