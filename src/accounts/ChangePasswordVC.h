/*
 * Declares the change-password controller. The interface builder fills its weak widget pointers,
 * and the public accessors lock them, returning null once the views are gone. doneButtonTouched is
 * the button's target, and enableDoneButtonOrNot reruns on each text edit.
 */
#pragma once

#include <memory>

#include "accounts/MUser.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "widgets/FormReturn.h"

namespace tvk {

// Changes the logged-in member's password from the old one, then logs out; pushed from the settings,
// which closes it when it hears the logout.
class ChangePasswordVC : public ui::ViewController {
  public:
    static constexpr const char* kClassName = "ChangePasswordVC";

    ~ChangePasswordVC() override;

    ui::TextField* oField() const { return oField_.lock().get(); }
    ui::TextField* nField() const { return nField_.lock().get(); }
    ui::TextField* rnField() const { return rnField_.lock().get(); }
    ui::Button* doneButton() const { return doneButton_.lock().get(); }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void touchesEnded(const ui::Touches& touches) override;

    void doneButtonTouched();
    void enableDoneButtonOrNot();

  private:
    friend struct ChangePasswordVCNib;

    void changePassword();
    void endEditing();

    std::weak_ptr<ui::TextField> oField_;
    std::weak_ptr<ui::TextField> nField_;
    std::weak_ptr<ui::TextField> rnField_;
    std::weak_ptr<ui::Button> doneButton_;
    // The model of the request in flight, kept so it lives until its reply.
    std::shared_ptr<MUser> user_;
    // Holds the text-change registration made in viewDidLoad.
    base::Observation textObservation_;
    FormReturn form_;
    // True from sending until the reply, so the destructor dismisses the HUD only while it is
    // still up.
    bool showsSpinner_ = false;
};

}  // namespace tvk
