#include "widgets/FormReturn.h"

#include "platform/ui/ScreenKeys.h"

namespace tvk {

FormReturn::~FormReturn() { forgetFields(); }

void FormReturn::setFields(const std::vector<std::shared_ptr<ui::TextField>>& fields,
                           std::weak_ptr<ui::Button> mainButton) {
    forgetFields();
    fields_.assign(fields.begin(), fields.end());
    mainButton_ = std::move(mainButton);
    for (const auto& field : fields)
        field->addTarget(this, &FormReturn::returnPressed, ui::ControlEventPrimaryActionTriggered);
}

void FormReturn::forgetFields() {
    for (const auto& weak : fields_) {
        if (auto field = weak.lock()) field->removeTarget(this, ui::ControlEventPrimaryActionTriggered);
    }
    fields_.clear();
}

void FormReturn::returnPressed(ui::Control& field) {
    size_t index = 0;
    while (index < fields_.size() && fields_[index].lock().get() != &field) ++index;
    if (index == fields_.size()) return;
    if (index + 1 < fields_.size()) {
        if (auto next = fields_[index + 1].lock()) next->becomeFirstResponder();
        return;
    }
    // A tap on the button, so whatever stops a finger there (the status overlay of a submit already
    // under way, a transition, a screen over the form) stops the key too.
    if (auto button = mainButton_.lock()) ui::keys::tap(*button);
}

}  // namespace tvk
