#pragma once

#include <optional>
#include <string>

#include "platform/ui/TextInput.h"

namespace ui {

// Where the caret goes, or the moving end of a selection being grown with Shift.
enum class CaretMove { Left, Right, LineStart, LineEnd };

// The text of an input with its selection (a caret where it is empty) and its composing (marked)
// part. The selection's ends stand between whole characters, never inside a flag or an accented
// letter; new text puts the caret at its end. A selection has a fixed end, where it was started, and
// a moving one, which grows or shrinks it.
class TextBuffer {
  public:
    const std::string& text() const { return text_; }
    const std::optional<TextRange>& marked() const { return marked_; }
    const TextRange& selection() const { return selection_; }
    // Where the caret stands: the selection's moving end.
    size_t caret() const {
        return anchor_ == selection_.location ? selection_.location + selection_.length : selection_.location;
    }
    // Where the selection was started: its fixed end.
    size_t anchor() const { return anchor_; }
    // Moved to whole-character boundaries inside the text; its start is the fixed end.
    void select(TextRange range);
    // From a fixed end to a moving one, either way round; both whole-character boundaries.
    void selectBetween(size_t fixed, size_t moving);
    void set(std::string text);

    // The line the offset stands in, between its line breaks (the whole text of one line).
    TextRange lineAround(size_t offset) const;
    // Where typed text goes: over the composing part, else over the selection.
    TextRange insertionRange() const;
    // What a backspace removes: the selection, else the whole character before the caret (inside
    // composing input, before its end); empty when there is none.
    TextRange deletionRange() const;
    // What a forward delete removes: the selection, else the whole character after the caret; empty
    // when there is none or while composing.
    TextRange forwardDeletionRange() const;
    // Replaces a range (cut to the text), ends any composing and puts the caret after the new text.
    void replace(TextRange range, const std::string& replacement);
    // Replaces a range with composing text, which stays marked with the caret at its end.
    void mark(TextRange range, const std::string& composing);
    void unmark() { marked_.reset(); }
    // The caret moved (a selection collapses: an arrow to its near end, the line keys from its
    // moving end), or, extending, the selection's moving end moved while the fixed end stays.
    void move(CaretMove to, bool extending);

  private:
    size_t target(CaretMove to, size_t from) const;
    void setCaret(size_t at);

    std::string text_;
    std::optional<TextRange> marked_;
    TextRange selection_;
    size_t anchor_ = 0;
};

// One bullet per character, as secure entry shows text.
std::string bulletsFor(const std::string& text);

}  // namespace ui
