#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace tvk {

// The app's own alert card (title, message, cancel and confirm), shown through the popup presenter.
class MXAlertView : public ui::View {
  public:
    using DoneBlock = std::function<void()>;
    using ui::View::View;

    static constexpr const char* kClassName = "MXAlertView";
    static constexpr double kMessageMinHeight = 70;
    // The card's height beyond the message's (the message's area, when the message is taller than the
    // screen lets the card grow).
    static constexpr double kChromeHeight = 135;

    // Builds the card and shows it; nothing for a title or confirm title picks the default text.
    static std::shared_ptr<MXAlertView> popupWithTitle(const std::optional<std::string>& title,
                                                       const std::string& message,
                                                       const std::optional<std::string>& doneTitle,
                                                       DoneBlock doneBlock);
    static std::shared_ptr<MXAlertView> popupWithMessage(const std::string& message, DoneBlock doneBlock);

    static void cancelButtonTouched(ui::Control& sender);
    static void doneButtonTouched(ui::Control& sender);

    ui::Label* titleLabel() const { return titleLabel_.lock().get(); }
    ui::Label* messageLabel() const { return messageLabel_.lock().get(); }
    ui::Button* cancelButton() const { return cancelButton_.lock().get(); }
    ui::Button* doneButton() const { return doneButton_.lock().get(); }
    const DoneBlock& doneBlock() const { return doneBlock_; }
    void setDoneBlock(DoneBlock block) { doneBlock_ = std::move(block); }

    void awakeFromNib() override;
    void layoutSubviews() override;

  private:
    friend struct MXAlertViewNib;

    std::weak_ptr<ui::Label> titleLabel_;
    std::weak_ptr<ui::Label> messageLabel_;
    std::weak_ptr<ui::ScrollView> messageArea_;  // the message label's superview
    std::weak_ptr<ui::Button> cancelButton_;
    std::weak_ptr<ui::Button> doneButton_;
    DoneBlock doneBlock_;
};

}  // namespace tvk
