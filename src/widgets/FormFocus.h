#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

namespace tvk {

// Return and focus, the same on every form. Return on a field goes to the next one; on the last it
// presses the main button as a tap would (nothing while the button is disabled or hidden). A form shown
// puts the caret in its first empty field, so what is typed first lands there; after the main button's
// request fails, the caret goes back to the field last typed in, so a retyped password lands too.
class FormFocus {
  public:
    // The fields in the order Return walks them.
    void setFields(const std::vector<std::shared_ptr<ui::TextField>>& fields,
                   std::weak_ptr<ui::Button> mainButton);
    void focusFirstEmptyField() const;
    void focusAgain() const;

  private:
    struct State {
        std::vector<std::weak_ptr<ui::TextField>> fields;
        std::weak_ptr<ui::Button> mainButton;
        std::weak_ptr<ui::TextField> lastFocused;
    };
    static void returnPressed(const State& state, size_t index);
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace tvk
