#pragma once

#include <optional>
#include <string>

namespace ui {

// A byte range of UTF-8 text.
struct TextRange {
    size_t location = 0;
    size_t length = 0;
    bool operator==(const TextRange&) const = default;
};

// What the keyboard types into: the first responder, when it takes text.
class TextInput {
  public:
    virtual ~TextInput() = default;
    virtual void insertText(const std::string& text) = 0;
    // Removes the last character.
    virtual void deleteBackward() = 0;
    virtual bool hasText() const = 0;
    // Composing input of an input method: shown in the text, replaced by the next marked or inserted text.
    virtual void setMarkedText(const std::string& text) = 0;
    // Commits the composing input as typed.
    virtual void unmarkText() = 0;
    virtual std::optional<TextRange> markedTextRange() const = 0;
    // The return key.
    virtual void insertReturn() = 0;
};

}  // namespace ui
