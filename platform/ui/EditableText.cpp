#include "platform/ui/EditableText.h"

namespace ui {

void EditableText::insertText(const std::string& text) {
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

void EditableText::setSelectedRange(TextRange range) { buffer_.select(range); }

void EditableText::selectAll() { buffer_.select({0, buffer_.text().size()}); }

void EditableText::moveCaretLeft() { buffer_.moveLeft(); }

void EditableText::moveCaretRight() { buffer_.moveRight(); }

void EditableText::setMarkedText(const std::string& text) {
    buffer_.mark(buffer_.insertionRange(), text);
    textDidChange();
}

}  // namespace ui
