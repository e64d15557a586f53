#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "widgets/FormReturn.h"

namespace tvk {

enum FSDApplyToobarType : uint64_t {
    FSDApplyToobarTypeApply = 1,
    FSDApplyToobarTypeTimeout = 2,
    FSDApplyToobarTypeAnswer = 3,
    FSDApplyToobarTypeDisable = 4,
};

// The item detail's bottom bar before the order number is due: the money, then one of the apply
// button, the waiting view, the answer button or the order's status.
class FSDApplyToobar : public ui::View {
  public:
    static constexpr double kHeight = 56;
    static std::shared_ptr<FSDApplyToobar> make(double width);
    explicit FSDApplyToobar(double width);

    ui::Label* payLabel() const { return payLabel_.get(); }
    ui::Label* backLabel() const { return backLabel_.get(); }
    ui::View* timeoutView() const { return timeoutView_.get(); }
    ui::Label* disableLabel() const { return disableLabel_.get(); }
    ui::Button* applyButton() const { return applyButton_.get(); }
    ui::Button* answerButton() const { return answerButton_.get(); }

    uint64_t type() const { return type_; }
    void setType(uint64_t type);

    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::Label> payLabel_;
    std::shared_ptr<ui::Label> backLabel_;
    std::shared_ptr<ui::View> timeoutView_;
    std::shared_ptr<ui::Label> timeoutLabel_;
    std::shared_ptr<ui::Label> disableLabel_;
    std::shared_ptr<ui::Button> applyButton_;
    std::shared_ptr<ui::Button> answerButton_;
    uint64_t type_ = FSDApplyToobarTypeApply;
};

// The bar where the member types the order number or the answer.
class FSDSubmitToobar : public ui::View {
  public:
    static constexpr double kHeight = 56;
    static std::shared_ptr<FSDSubmitToobar> make(double width);
    explicit FSDSubmitToobar(double width);

    ui::TextField* textField() const { return textField_.get(); }
    ui::Button* submitButton() const { return submitButton_.get(); }

    bool resignFirstResponder() override;
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::TextField> textField_;
    std::shared_ptr<ui::Button> submitButton_;
    FormReturn form_;
};

}  // namespace tvk
