#pragma once

#include <optional>
#include <string>

#include "platform/ui/TextInput.h"

namespace ui {

// The text of an input with its selection (a caret where it is empty) and its composing (marked)
// part. The selection's ends stand between whole characters, never inside a flag or an accented
// letter; new text puts the caret at its end.
class TextBuffer {
  public:
    const std::string& text() const { return text_; }
    const std::optional<TextRange>& marked() const { return marked_; }
    const TextRange& selection() const { return selection_; }
    // Moved to whole-character boundaries inside the text.
    void select(TextRange range);
    void set(std::string text);

    // Where typed text goes: over the composing part, else over the selection.
    TextRange insertionRange() const;
    // What a backspace removes: the selection, else the whole character before the caret (inside
    // composing input, before its end); empty when there is none.
    TextRange deletionRange() const;
    // Replaces a range (cut to the text), ends any composing and puts the caret after the new text.
    void replace(TextRange range, const std::string& replacement);
    // Replaces a range with composing text, which stays marked with the caret at its end.
    void mark(TextRange range, const std::string& composing);
    void unmark() { marked_.reset(); }
    // The caret one character left or right (a selection collapses to its near end).
    void moveLeft();
    void moveRight();

  private:
    std::string text_;
    std::optional<TextRange> marked_;
    TextRange selection_;
};

// One bullet per character, as secure entry shows text.
std::string bulletsFor(const std::string& text);

}  // namespace ui
