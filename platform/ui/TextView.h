/*
 * Declares a multi-line text view that is both a View and an EditableText. The characters live in
 * the EditableText buffer, and an optional styled copy, when set, replaces the font, colour and
 * alignment for drawing. Plain callbacks stand in for a delegate, focus depends on editable_, and
 * Return adds a newline instead of ending editing.
 */
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/gfx/AttributedString.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/EditableText.h"
#include "platform/ui/View.h"

namespace ui {

// Several lines of text, editable unless told otherwise; a tap starts editing.
class TextView : public View, public EditableText {
  public:
    // The begin, change and end notifications are posted with the view as their object, by
    // becomeFirstResponder, textDidChange and resignFirstResponder.
    static constexpr const char* kTextDidBeginEditingNotification =
        "UITextViewTextDidBeginEditingNotification";
    static constexpr const char* kTextDidChangeNotification = "UITextViewTextDidChangeNotification";
    static constexpr const char* kTextDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";

    static std::shared_ptr<TextView> make(const gfx::Rect& frame = {}) {
        return std::make_shared<TextView>(frame);
    }
    explicit TextView(const gfx::Rect& frame = {}) : View(frame) {}

    const std::string& text() const { return buffer_.text(); }
    void setText(std::string text);
    // Nothing until styled text is set; setting plain text drops it.
    const std::optional<gfx::AttributedString>& attributedText() const { return attributedText_; }
    // nullopt drops the styled text and empties the buffer.
    void setAttributedText(std::optional<gfx::AttributedString> text);
    // The styled text when it is set, otherwise the plain text as one run in font_, textColor_ and
    // alignment_; sizeThatFits measures this.
    gfx::AttributedString displayedText() const;

    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font) { font_ = font; }
    const gfx::Color& textColor() const { return textColor_; }
    void setTextColor(const gfx::Color& color) { textColor_ = color; }
    gfx::TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(gfx::TextAlignment alignment) { alignment_ = alignment; }
    bool isEditable() const { return editable_; }
    // Clearing it also asks the view to resign first responder.
    void setEditable(bool editable);
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }
    const gfx::EdgeInsets& textContainerInset() const { return inset_; }
    void setTextContainerInset(const gfx::EdgeInsets& inset) { inset_ = inset; }

    // The delegate, as plain callbacks; unset ones allow.
    std::function<bool(TextView&)> shouldBeginEditing;
    // Runs only after the view has taken the focus, before the begin notification is posted.
    std::function<void(TextView&)> didBeginEditing;
    // Asked before the focus leaves; returning false keeps the view focused.
    std::function<bool(TextView&)> shouldEndEditing;
    // Runs after the focus has left and marked input has been unmarked.
    std::function<void(TextView&)> didEndEditing;
    // Asked with the byte range and its replacement before an edit; returning false rejects the
    // edit.
    std::function<bool(TextView&, TextRange range, const std::string& replacement)> shouldChangeText;
    // Called from textDidChange, after the styled copy is dropped and before the change
    // notification.
    std::function<void(TextView&)> didChange;

    // Depends only on editable_, while becomeFirstResponder also needs the view to be in a window.
    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void touchesEnded(const Touches& touches) override;

    // Return goes through insertText like any typed character, so it adds a line and does not end
    // editing.
    void insertReturn() override { insertText("\n"); }

    // The text's laid-out size at the offered width, with the container inset.
    gfx::Size sizeThatFits(const gfx::Size& size) const override;
    // The renderer's layout of the drawn text, kept between frames until what it lays out changes.
    gfx::TextLayoutCache& drawnTextLayout() const { return drawnTextLayout_; }

  protected:
    bool allowsChange(TextRange range, const std::string& replacement) override;
    void textDidChange() override;

  private:
    std::optional<gfx::AttributedString> attributedText_;
    // Used only while no styled text is set.
    gfx::Font font_ = gfx::Font::systemFont(12);
    gfx::Color textColor_ = gfx::Color::black();
    gfx::TextAlignment alignment_ = gfx::TextAlignment::Natural;
    bool editable_ = true;
    bool selectable_ = true;
    // sizeThatFits takes these insets off the offered width and adds them around the laid-out
    // text.
    gfx::EdgeInsets inset_{8, 0, 8, 0};
    // Mutable so that the renderer can refresh the cached layout through a const view.
    mutable gfx::TextLayoutCache drawnTextLayout_;
};

}  // namespace ui
