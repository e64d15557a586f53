#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "earnings/CashItems.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace tvk {

// The popup choosing the withdrawal type: one button per type under a title, and a close button.
// A disabled WeChat type cannot be chosen; a tip under it says how to enable it.
class UserCashTypeView : public ui::View {
  public:
    static constexpr int kCloseTag = -777;
    // The popup, the type chosen (nothing for the close button) and whether a type button was tapped.
    using ButtonTouchedBlock =
        std::function<void(UserCashTypeView& view, std::optional<CashTypeItem> item, bool isTypeButton)>;

    explicit UserCashTypeView(const gfx::Rect& frame);

    const std::vector<CashTypeItem>& typeItems() const { return typeItems_; }
    // Adds the type buttons and fits the height to them.
    void setTypeItems(std::vector<CashTypeItem> items);
    ButtonTouchedBlock buttonTouchedBlock;

    ui::Label* titleLabel() const { return titleLabel_.get(); }
    ui::Label* tipLabel() const { return tipLabel_.get(); }

  private:
    void buttonsTouched(ui::Control& sender);

    std::vector<CashTypeItem> typeItems_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> tipLabel_;
};

}  // namespace tvk
