#pragma once

#include <functional>
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace tvk {

// The popup that asks, before a plain registration, whether to link WeChat first.
class RegisterTipsView : public ui::View {
  public:
    static constexpr const char* kClassName = "RegisterTipsView";
    // The tag of the choice to register without WeChat; the other button authorises WeChat first.
    static constexpr int kNotAuthTag = 1;
    static constexpr int kAuthTag = 2;

    using ButtonsTouchedBlock = std::function<void(RegisterTipsView& view, int tag)>;
    using ui::View::View;

    // The view from its interface file.
    static std::shared_ptr<RegisterTipsView> load();

    ui::Button* authButton() const { return authButton_.lock().get(); }
    ui::Button* notAuthButton() const { return notAuthButton_.lock().get(); }
    void setButtonsTouchedBlock(ButtonsTouchedBlock block) { buttonsTouchedBlock_ = std::move(block); }

    void buttonsTouched(ui::Control& sender);

    void awakeFromNib() override;
    void layoutSubviews() override;

  private:
    friend struct RegisterTipsViewNib;

    std::weak_ptr<ui::Button> authButton_;
    std::weak_ptr<ui::Button> notAuthButton_;
    std::weak_ptr<ui::View> titleLabel_;
    std::weak_ptr<ui::View> messageLabel_;
    ButtonsTouchedBlock buttonsTouchedBlock_;
};

}  // namespace tvk
