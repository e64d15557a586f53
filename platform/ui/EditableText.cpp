#include "platform/ui/EditableText.h"

namespace ui {

void EditableText::insertText(const std::string& typed) {
    const std::string text = entering(typed);
    TextRange range = buffer_.insertionRange();
    if (!allowsChange(range, text)) return;
    buffer_.replace(range, text);
    textDidChange();
}

void EditableText::deleteBackward() {
    TextRange range = buffer_.deletionRange();
    if (range.length == 0) return;
    if (auto marked = buffer_.marked()) {
        // Deleting inside composing input shortens the composition.
        std::string composing = buffer_.text().substr(marked->location, marked->length);
        composing.erase(range.location - marked->location);
        buffer_.mark(*marked, composing);
        textDidChange();
        return;
    }
    if (!allowsChange(range, "")) return;
    buffer_.replace(range, "");
    textDidChange();
}

void EditableText::deleteForward() {
    const TextRange range = buffer_.forwardDeletionRange();
    if (range.length == 0 || !allowsChange(range, "")) return;
    buffer_.replace(range, "");
    textDidChange();
}

void EditableText::setSelectedRange(TextRange range) {
    buffer_.select(range);
    selectionDidChange();
}

void EditableText::selectAll() { setSelectedRange({0, buffer_.text().size()}); }

void EditableText::moveCaret(CaretMove to, bool extending) {
    buffer_.move(to, extending);
    selectionDidChange();
}

void EditableText::setMarkedText(const std::string& text) {
    // An input method says so when its composing ends, after it typed the result or took it back.
    if (text.empty() && !buffer_.marked()) return;
    buffer_.mark(buffer_.insertionRange(), entering(text));
    textDidChange();
}

}  // namespace ui
