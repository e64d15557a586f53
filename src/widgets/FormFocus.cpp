/*
 * Connects each field's begin-editing and return callbacks to a State held weakly, so callbacks
 * that arrive after the FormFocus is gone do nothing. Return moves focus on through the fields or
 * presses the main button. The focus helpers try the last-focused field first and then the first
 * empty one.
 */
#include "widgets/FormFocus.h"

namespace tvk {

namespace {

// A field on screen that the person could tap into.
bool takesTyping(const ui::TextField& field) {
    return field.window() && !field.isHidden() && field.isUserInteractionEnabled() && field.isEnabled();
}

}  // namespace

void FormFocus::setFields(const std::vector<std::shared_ptr<ui::TextField>>& fields,
                          std::weak_ptr<ui::Button> mainButton) {
    // The fields are held weakly; the form keeps them alive.
    state_->fields.assign(fields.begin(), fields.end());
    state_->mainButton = std::move(mainButton);
    std::weak_ptr<State> weak = state_;
    for (size_t i = 0; i < fields.size(); ++i) {
        ui::TextField& field = *fields[i];
        std::weak_ptr<ui::TextField> weakField = fields[i];
        // These assignments overwrite any didBeginEditing or shouldReturn the screen had set on
        // the field.
        field.didBeginEditing = [weak, weakField](ui::TextField&) {
            if (auto state = weak.lock()) state->lastFocused = weakField;
        };
        // Each field's index is fixed when setFields runs, so a later reorder needs setFields
        // again.
        field.shouldReturn = [weak, i](ui::TextField&) {
            if (auto state = weak.lock()) returnPressed(*state, i);
            return false;
        };
    }
}

void FormFocus::returnPressed(const State& state, size_t index) {
    if (index + 1 < state.fields.size()) {
        if (auto next = state.fields[index + 1].lock()) next->becomeFirstResponder();
        return;
    }
    auto button = state.mainButton.lock();
    if (!button || !button->isEnabled() || button->isHidden() || !button->window()) return;
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
}

void FormFocus::focusFirstEmptyField() const {
    for (const auto& weak : state_->fields) {
        auto field = weak.lock();
        // A field that refuses focus is passed over, and the loop stops at the first one that
        // takes it.
        if (field && field->text().empty() && takesTyping(*field) && field->becomeFirstResponder()) return;
    }
}

void FormFocus::focusAgain() const {
    // The last-focused field wins only while it can still take typing and accepts focus.
    if (auto last = state_->lastFocused.lock(); last && takesTyping(*last) && last->becomeFirstResponder())
        return;
    focusFirstEmptyField();
}

}  // namespace tvk
