#pragma once

#include <optional>
#include <string>

#include "platform/ui/TextBuffer.h"
#include "platform/ui/TextInput.h"

namespace ui {

// Typing into a text field or a text view: the text with its composing part; each typed change is put
// to the delegate first and announced after. Composing input goes in unasked.
class EditableText : public TextInput {
  public:
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool hasText() const override { return !buffer_.text().empty(); }
    void setMarkedText(const std::string& text) override;
    void unmarkText() override { buffer_.unmark(); }
    std::optional<TextRange> markedTextRange() const override { return buffer_.marked(); }

  protected:
    // The delegate's say on a typed change of `range` to `replacement`.
    virtual bool allowsChange(TextRange range, const std::string& replacement) = 0;
    // After every typed change, composing included.
    virtual void textDidChange() = 0;

    TextBuffer buffer_;
};

}  // namespace ui
