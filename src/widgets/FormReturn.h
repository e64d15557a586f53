#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

namespace tvk {

// Return, the same on every form: on a field it goes to the next one; on the last it is a tap on the main
// button (nothing where a tap would not reach it or do anything: covered, hidden, disabled). It answers
// the fields' return action, so the fields' delegate callbacks stay the screen's own. The caret goes
// nowhere by itself.
class FormReturn {
  public:
    FormReturn() = default;
    FormReturn(const FormReturn&) = delete;
    FormReturn& operator=(const FormReturn&) = delete;
    ~FormReturn();

    // The fields in the order Return walks them; replaces the fields set before.
    void setFields(const std::vector<std::shared_ptr<ui::TextField>>& fields,
                   std::weak_ptr<ui::Button> mainButton);

  private:
    void returnPressed(ui::Control& field);
    void forgetFields();

    std::vector<std::weak_ptr<ui::TextField>> fields_;
    std::weak_ptr<ui::Button> mainButton_;
};

}  // namespace tvk
