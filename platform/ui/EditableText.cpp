/*
 * Carries out the edits and selection moves declared for EditableText on top of its TextBuffer.
 * Each typed edit takes the range the buffer reports (insertion, backward or forward deletion),
 * asks allowsChange, replaces, and then calls textDidChange. Moves that only change the selection
 * call selectionDidChange instead. Pointer selection keeps pointerOrigin_ and pointerUnit_ between
 * beginPointerSelection and the movePointerSelection calls after it, so begin must come first.
 */
#include "platform/ui/EditableText.h"

#include <algorithm>

#include "platform/gfx/TextBoundaries.h"

namespace ui {

void EditableText::insertText(const std::string& typed) {
    // In a single-line field the line breaks are already spaces before the delegate sees the text.
    const std::string text = entering(typed);
    TextRange range = buffer_.insertionRange();
    // A refusal leaves the text and the caret as they were and announces nothing.
    if (!allowsChange(range, text)) return;
    buffer_.replace(range, text);
    textDidChange();
}

void EditableText::deleteBackward() {
    TextRange range = buffer_.deletionRange();
    // An empty range, such as a caret at offset 0 with no selection, deletes nothing and asks no
    // one.
    if (range.length == 0) return;
    if (auto marked = buffer_.marked()) {
        // Deleting inside composing input shortens the composition.
        std::string composing = buffer_.text().substr(marked->location, marked->length);
        // Keeps the composition up to the start of the deleted range. For example, with marked {4,
        // 6} and range {8, 2}, erase(4) keeps the first 4 bytes.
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

TextRange EditableText::unitAround(PointerPlace at, Unit unit) const {
    const std::string& text = buffer_.text();
    const size_t offset = std::min(at.under, text.size());
    switch (unit) {
        case Unit::Character:
            return {std::min(at.nearest, text.size()), 0};
        case Unit::Word: {
            // For a secure field a double tap takes the whole text.
            if (!showsWords()) return {0, text.size()};
            const auto [start, end] = gfx::wordAround(text, offset);
            return {start, end - start};
        }
        case Unit::Line:
            return buffer_.lineAround(offset);
    }
    // Reached only by a unit value that matches no case: a caret at the clamped offset.
    return {offset, 0};
}

void EditableText::beginPointerSelection(PointerPlace at, int taps, bool extending) {
    // Any composition ends first, so the pointer selects fixed text.
    buffer_.unmark();
    // 0 or 1 taps select by Character, 2 by Word, 3 or more by Line.
    pointerUnit_ = taps >= 3 ? Unit::Line : taps == 2 ? Unit::Word : Unit::Character;
    if (extending && pointerUnit_ == Unit::Character) {
        // Growing from the fixed end, by characters, as if the pointer had gone down there.
        pointerOrigin_ = {buffer_.anchor(), 0};
        movePointerSelection(at);
        return;
    }
    pointerOrigin_ = unitAround(at, pointerUnit_);
    // A double tap at offset 7 of "hello world" takes {6, 5} and selects 6 to 11.
    buffer_.selectBetween(pointerOrigin_.location, pointerOrigin_.location + pointerOrigin_.length);
    selectionDidChange();
}

void EditableText::movePointerSelection(PointerPlace at) {
    const TextRange over = unitAround(at, pointerUnit_);
    const size_t originEnd = pointerOrigin_.location + pointerOrigin_.length;
    // When moving before the origin, the selection runs from the origin's end back to the unit's
    // start, so the origin stays selected. For example, with origin {6, 5} and a drag to the word
    // {0, 5}, it selects between 11 and 0.
    if (over.location < pointerOrigin_.location) {
        buffer_.selectBetween(originEnd, over.location);
    } else {
        buffer_.selectBetween(pointerOrigin_.location, std::max(originEnd, over.location + over.length));
    }
    selectionDidChange();
}

void EditableText::setMarkedText(const std::string& text) {
    // An input method says so when its composing ends, after it typed the result or took it back.
    if (text.empty() && !buffer_.marked()) return;
    buffer_.mark(buffer_.insertionRange(), entering(text));
    textDidChange();
}

}  // namespace ui
