#pragma once

#include <memory>

#include "accounts/MUser.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "widgets/FormReturn.h"

namespace tvk {

// What the registration and the password-reset screens share inside the login flow: a phone number,
// a password and an SMS verify code, the verify-code button that follows the app's one countdown, the
// black back arrow to the flow's first screen, and the form moving up so that the main button clears
// the keyboard while the code is typed.
class VerifyCodeFormVC : public ui::ViewController {
  public:
    ~VerifyCodeFormVC() override;

    ui::TextField* phoneField() const { return phoneField_.lock().get(); }
    ui::TextField* passwordField() const { return passwordField_.lock().get(); }
    ui::TextField* codeField() const { return codeField_.lock().get(); }
    ui::Button* codeButton() const { return codeButton_.lock().get(); }
    ui::Button* doneButton() const { return doneButton_.lock().get(); }

    void viewDidLoad() override;
    void touchesEnded(const ui::Touches& touches) override;

    void codeButtonTouched();
    void backButtonTouched();
    void doneButtonTouched();

    // Enabled for a mainland mobile number while no countdown runs and no code request is on its way.
    void enableCodeButtonOrNot();
    // The main button, by the screen's own rule.
    virtual void enableDoneButtonOrNot() = 0;

    // Whether a verify-code request of any screen is waiting for its answer.
    static bool isVerifyCodeRequestPending();

  protected:
    // The kind of code this screen asks for.
    virtual int verifyCodeType() const = 0;
    // The main button's work, once editing has ended.
    virtual void submit() = 0;

    void endEditing();
    // The spinner of this screen's request, which the screen takes down when it goes away; a message
    // shown at the end of a request stays for its time.
    void showSpinner();
    void showErrorMessage(const base::Error& error);
    void showSuccessMessage(const std::string& message);
    // A model for one request, kept by the screen until the request ends; freeing the screen cancels it.
    MUser& holdUser();
    // Lets go of the model on a later turn: it is still inside its own request's completion.
    void releaseUser();
    std::weak_ptr<ui::ViewController> weakSelf() { return sharedController(); }

    std::weak_ptr<ui::TextField> phoneField_;
    std::weak_ptr<ui::TextField> passwordField_;
    std::weak_ptr<ui::TextField> codeField_;
    std::weak_ptr<ui::Button> codeButton_;
    std::weak_ptr<ui::Button> doneButton_;

  private:
    void getVerifyCode();
    void textDidChange(const base::Notification& notification);
    void keyBoardWillChangeFrameNotification(const base::Notification& notification);
    void textDidBeginEditing(const base::Notification& notification);
    // Moves the view up so that the main button clears a keyboard whose top is there, while the code is
    // typed; back to where it rests otherwise.
    void moveFormAboveKeyboard(double keyboardTop);

    std::shared_ptr<MUser> user_;
    base::Observation textObservation_;
    FormReturn form_;
    base::Observation keyboardObservation_;
    base::Observation beginEditingObservation_;
    // Where the view rests while it is not moved up for the keyboard.
    std::optional<double> restingY_;
    bool showsSpinner_ = false;
};

}  // namespace tvk
