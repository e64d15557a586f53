#pragma once

#include <optional>
#include <string>

#include "platform/ui/TextInput.h"

namespace ui {

// The text of an input with its composing (marked) part; the caret stays at the end.
class TextBuffer {
  public:
    const std::string& text() const { return text_; }
    const std::optional<TextRange>& marked() const { return marked_; }
    void set(std::string text);

    // Where typed text goes: over the composing part, else at the end.
    TextRange insertionRange() const;
    // The last whole character (UTF-8 sequence) before the caret; empty when there is none.
    TextRange lastCharacterRange() const;
    // Replaces a range (cut to the text) and ends any composing.
    void replace(TextRange range, const std::string& replacement);
    // Replaces a range with composing text, which stays marked.
    void mark(TextRange range, const std::string& composing);
    void unmark() { marked_.reset(); }

  private:
    std::string text_;
    std::optional<TextRange> marked_;
};

// One bullet per character, as secure entry shows text.
std::string bulletsFor(const std::string& text);

}  // namespace ui
