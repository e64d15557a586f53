#pragma once

#include <optional>
#include <string>

#include "platform/gfx/TextIsolation.h"
#include "platform/ui/TextBuffer.h"
#include "platform/ui/TextInput.h"

namespace ui {

// Typing into a text field or a text view: the text with its selection or caret and its composing
// part; typing replaces the selection, a backspace removes it or the whole character before the
// caret, a forward delete the one after it. Each typed change is put to the delegate first and announced
// after; composing input goes in unasked. Typed, pasted and composed text all come in through
// insertText and setMarkedText.
class EditableText : public TextInput {
  public:
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool hasText() const override { return !buffer_.text().empty(); }
    void setMarkedText(const std::string& text) override;
    void unmarkText() override { buffer_.unmark(); }
    std::optional<TextRange> markedTextRange() const override { return buffer_.marked(); }

    // The selection, a caret where it is empty (bytes of the UTF-8 text, whole characters only).
    TextRange selectedRange() const { return buffer_.selection(); }
    void setSelectedRange(TextRange range);
    void selectAll();
    std::string selectedText() const {
        const TextRange r = buffer_.selection();
        return buffer_.text().substr(r.location, r.length);
    }
    // The arrow and line keys; with Shift they grow or shrink the selection.
    void moveCaret(CaretMove to, bool extending = false);
    // The Delete key.
    void deleteForward();

    // Where a pointer is over the text: the caret's place nearest it, and the character under it (the
    // offset it starts at).
    struct PointerPlace {
        size_t nearest = 0;
        size_t under = 0;
    };
    // A pointer selects: it went down at `at` (its `taps`-th tap there; extending: with Shift) and moves.
    // One tap puts the caret there, or with Shift grows the selection from its fixed end; two take the
    // word, three the line; moving then grows the selection from what was taken by characters, words or
    // lines.
    void beginPointerSelection(PointerPlace at, int taps, bool extending);
    void movePointerSelection(PointerPlace at);

  protected:
    // A one-line field takes every line break that comes in as a space; a text view keeps them.
    virtual bool isSingleLine() const { return false; }
    // The delegate's say on a typed change of `range` to `replacement`.
    virtual bool allowsChange(TextRange range, const std::string& replacement) = 0;
    // After every typed change, composing included.
    virtual void textDidChange() = 0;
    // After the caret or the selection moved without a change of the text.
    virtual void selectionDidChange() {}
    // Whether words show (not a secure field's bullets): else a word is the whole text.
    virtual bool showsWords() const { return true; }

    TextBuffer buffer_;

  private:
    enum class Unit { Character, Word, Line };
    // The unit of text at a pointer's place: the caret nearest it, the word or the line under it.
    TextRange unitAround(PointerPlace at, Unit unit) const;

    // What a pointer selection took when it went down, and by what it grows.
    TextRange pointerOrigin_;
    Unit pointerUnit_ = Unit::Character;

    // Typed, pasted and composed text as it goes in.
    std::string entering(const std::string& text) const {
        return isSingleLine() ? gfx::lineBreaksAsSpaces(text) : text;
    }
};

}  // namespace ui
