#pragma once

#include <functional>
#include <memory>

#include "platform/base/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "widgets/FormReturn.h"

namespace tvk {

// The Weibo share card: what will be posted (image, title, intro) and a field for the member's comment,
// centred on the screen through the popup presenter. A tap outside it does nothing.
class ShareView : public ui::View {
  public:
    using DoneBlock = std::function<void(ShareView& card)>;
    using CancelBlock = std::function<void()>;

    static constexpr const char* kClassName = "ShareView";
    // How far the card moves up while the keyboard is shown.
    static constexpr double kKeyboardLift = 120;
    static constexpr base::TimeInterval kKeyboardLiftDuration = 0.2;

    // Loads the card, rounds it and shows it entering from below; the cancel button closes it.
    static std::shared_ptr<ShareView> instanceAndShowShareView();
    using ui::View::View;

    ui::ImageView* imageView() const { return imageView_.lock().get(); }
    ui::Label* titleLabel() const { return titleLabel_.lock().get(); }
    ui::Label* introLabel() const { return introLabel_.lock().get(); }
    ui::TextField* textField() const { return textField_.lock().get(); }
    ui::Button* cancelButton() const { return cancelButton_.lock().get(); }
    ui::Button* doneButton() const { return doneButton_.lock().get(); }
    DoneBlock doneblock;
    CancelBlock cancelblock;

    void awakeFromNib() override;
    void keyboardWillShowNotification(const base::Notification& notification);
    void cancelButtonTouched(ui::Control& sender);
    void doneButtonTouched(ui::Control& sender);
    // The field gives up the keyboard, then the card.
    bool resignFirstResponder() override;
    // The field takes the keyboard.
    bool becomeFirstResponder() override;
    void dismiss();

  private:
    friend struct ShareViewNib;

    std::weak_ptr<ui::ImageView> imageView_;
    std::weak_ptr<ui::Label> titleLabel_;
    std::weak_ptr<ui::Label> introLabel_;
    std::weak_ptr<ui::TextField> textField_;
    std::weak_ptr<ui::Button> cancelButton_;
    std::weak_ptr<ui::Button> doneButton_;
    // Goes with the card.
    base::Observation keyboardObservation_;
    FormReturn form_;
};

}  // namespace tvk
