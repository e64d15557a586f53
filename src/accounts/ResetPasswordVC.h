#pragma once

#include "accounts/VerifyCodeFormVC.h"

namespace tvk {

// Sets a new password for a phone number with an SMS verify code, without logging in; pushed from the
// login screen, back to which it returns on success.
class ResetPasswordVC : public VerifyCodeFormVC {
  public:
    static constexpr const char* kClassName = "ResetPasswordVC";

    void loadView() override;
    void viewDidLoad() override;
    void enableDoneButtonOrNot() override;

  protected:
    int verifyCodeType() const override;
    void submit() override;

  private:
    friend struct ResetPasswordVCNib;
    void resetPassword();
};

}  // namespace tvk
