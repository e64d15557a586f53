#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/base/Timer.h"
#include "platform/gfx/AttributedString.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/EditableText.h"

namespace ui {

enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class KeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    EmailAddress,
    DecimalPad
};
enum class ReturnKeyType { Default, Go, Next, Done, Send, Search };

// One line of editable text. A tap makes it first responder (the keyboard shows), a tap while it is
// puts the caret at the nearest character boundary; typing changes the text and sends EditingChanged
// and the text-did-change notification; setText does neither. Text wider than the field scrolls
// inside it while editing, so the caret stays in view. A pointer selects as in a desktop's field: a
// drag from where it came down (the field scrolls while it is held past an edge), a double tap a word
// (all of a secure field's bullets), a triple tap the line, Shift+click to the click.
class TextField : public Control, public EditableText {
  public:
    static constexpr const char* kTextDidBeginEditingNotification =
        "UITextFieldTextDidBeginEditingNotification";
    static constexpr const char* kTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
    static constexpr const char* kTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

    static std::shared_ptr<TextField> make(const gfx::Rect& frame = {}) {
        return std::make_shared<TextField>(frame);
    }
    explicit TextField(const gfx::Rect& frame = {});

    const std::string& text() const { return buffer_.text(); }
    void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder) { placeholder_ = std::move(placeholder); }
    const std::optional<gfx::AttributedString>& attributedPlaceholder() const {
        return attributedPlaceholder_;
    }
    void setAttributedPlaceholder(std::optional<gfx::AttributedString> p);
    // The text as it shows (bullets when secure), or the placeholder while empty.
    std::string shownText() const;

    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font) {
        font_ = font;
        setNeedsLayout();
    }
    const gfx::Color& textColor() const { return textColor_; }
    void setTextColor(const gfx::Color& color) { textColor_ = color; }
    gfx::TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(gfx::TextAlignment alignment) { alignment_ = alignment; }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure) { secure_ = secure; }
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style) { borderStyle_ = style; }
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
    void setClearsOnBeginEditing(bool clears) { clearsOnBeginEditing_ = clears; }

    const std::shared_ptr<View>& leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> view);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode mode);
    const std::shared_ptr<View>& rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<View> view);
    TextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(TextFieldViewMode mode);
    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode mode);
    // The clear button, shown by its mode while there is text; tapping it empties the field.
    const std::shared_ptr<Button>& clearButton() const { return clearButton_; }

    bool isEditing() const { return isFirstResponder(); }

    // The delegate, as plain callbacks; unset ones allow.
    std::function<bool(TextField&)> shouldBeginEditing;
    std::function<void(TextField&)> didBeginEditing;
    std::function<bool(TextField&)> shouldEndEditing;
    std::function<void(TextField&)> didEndEditing;
    std::function<bool(TextField&, TextRange range, const std::string& replacement)> shouldChangeCharacters;
    std::function<bool(TextField&)> shouldClear;
    std::function<bool(TextField&)> shouldReturn;

    // Responder
    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;

    void insertReturn() override;
    // Whether the return key does something of the field's own (its delegate, a primary or an
    // end-on-exit action).
    bool answersReturn() const {
        return static_cast<bool>(shouldReturn) ||
               actionCount(ControlEventPrimaryActionTriggered | ControlEventEditingDidEndOnExit) > 0;
    }

    void layoutSubviews() override;

    // The text's geometry, in bounds, as laid out last. Where the text goes: inside the border,
    // between the left view and the clear button or right view.
    gfx::Rect textRect() const;
    // Where the window of the text starts: by its alignment, or, wider than textRect, at the window's
    // start moved left by the scroll that keeps the caret in view.
    double textOriginX() const;
    // What a drawing pass lays out of the text: the part around what shows (bullets when secure). A
    // long text is laid out only in a window of it.
    std::string windowText() const;
    // The byte offsets of the text where that window starts and ends (0 and the size for a short text).
    size_t windowStart() const;
    size_t windowEnd() const;
    // The shown text's width from the window's start up to a byte offset of the text (bullets when
    // secure), the offset taken into the window.
    double shownWidthTo(size_t offset) const;
    // The caret's bar where typed text goes.
    gfx::Rect caretRect() const;
    // The character boundary nearest a point.
    size_t offsetAt(const gfx::Point& point) const;
    // That boundary with the character under the point (the last one past the end).
    PointerPlace placeAt(const gfx::Point& point) const;
    // The renderer's layout of the drawn text, kept between frames until what it lays out changes.
    gfx::TextLayoutCache& drawnTextLayout() const { return drawnTextLayout_; }

  protected:
    bool isSingleLine() const override { return true; }
    bool allowsChange(TextRange range, const std::string& replacement) override;
    void textDidChange() override;
    void selectionDidChange() override;
    bool showsWords() const override { return !secure_; }

  private:
    // A touch that came down on the field: where, its place in the text then, and whether it selects
    // (it came down on the focused field, or dragged across this one and focused it).
    struct Press {
        gfx::Point at;
        PointerPlace place;
        bool selecting = false;
    };
    bool shows(TextFieldViewMode mode) const;
    void clearTapped();
    void keepCaretInView();
    // Held past an edge of the text, the selection grows past what shows there, so the text scrolls.
    void selectPastEdge();
    void endPress();

    std::string placeholder_;
    std::optional<gfx::AttributedString> attributedPlaceholder_;
    gfx::Font font_ = gfx::Font::systemFont(17);
    gfx::Color textColor_ = gfx::Color::black();
    gfx::TextAlignment alignment_ = gfx::TextAlignment::Natural;
    bool secure_ = false;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    bool clearsOnBeginEditing_ = false;
    std::shared_ptr<View> leftView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
    std::shared_ptr<View> rightView_;
    TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
    std::shared_ptr<Button> clearButton_;
    mutable gfx::TextLayoutCache drawnTextLayout_;
    // Where the window of a long text starts while editing (a whole character's start).
    size_t shownFrom_ = 0;
    // How far the window's start is moved left of the field's text area while editing.
    double scroll_ = 0;
    std::optional<Press> press_;
    // Where the selecting touch is now.
    gfx::Point pointer_;
    std::shared_ptr<base::Timer> edgeScroll_;
};

}  // namespace ui
