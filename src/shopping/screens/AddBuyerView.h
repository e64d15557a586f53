#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/base/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "widgets/FormReturn.h"

namespace tvk {

// A centred card where the member types a new buyer account. It stays clear of the keyboard.
class AddBuyerView : public ui::View {
  public:
    static constexpr const char* kClassName = "AddBuyerView";
    static constexpr double kGap = 20;
    using DoneBlock = std::function<void(AddBuyerView& view)>;
    using CancelBlock = std::function<void()>;

    // Where the card goes for a keyboard ending at `keyboard` on a screen `screenHeight` high:
    // nothing when it stays. It rises only when its bottom comes within the gap of the keyboard's top,
    // and it is centred again when the keyboard leaves.
    static std::optional<double> cardYForKeyboard(double screenHeight, const gfx::Rect& keyboard,
                                                  const gfx::Rect& card);

    // Shows the card; a tap beside it does nothing.
    static std::shared_ptr<AddBuyerView> showAddBuyerView();

    using ui::View::View;

    ui::TextField* textField() const { return textField_.get(); }
    ui::Label* titleLabel() const { return titleLabel_.get(); }
    ui::Button* cancelButton() const { return cancelButton_.get(); }
    ui::Button* doneButton() const { return doneButton_.get(); }

    DoneBlock doneblock;
    CancelBlock cancelblock;

    void dismiss();
    void doneButtonTouched(ui::Control& sender);
    void cancelButtonTouched(ui::Control& sender);

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void awakeFromNib() override;
    void layoutSubviews() override;

  private:
    friend struct AddBuyerViewNib;
    void keyboardWillChangeFrame(const base::Notification& notification);

    std::shared_ptr<ui::TextField> textField_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::shared_ptr<ui::Button> doneButton_;
    base::Observation keyboardObservation_;
    FormReturn form_;
};

}  // namespace tvk
