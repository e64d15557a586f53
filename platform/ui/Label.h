#pragma once

#include <optional>
#include <string>

#include "platform/gfx/AttributedString.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/View.h"

namespace ui {

// Read-only text. Plain text draws with the label's font, colour and alignment; styled text with
// its own runs (the label's values fill what a run leaves unset). Content insets pad the text on
// every side, in drawing and in measuring.
class Label : public View {
  public:
    static std::shared_ptr<Label> make(const gfx::Rect& frame = {}) { return std::make_shared<Label>(frame); }
    explicit Label(const gfx::Rect& frame = {});

    const std::string& text() const { return text_; }
    void setText(std::string text);
    // Nothing until styled text is set; setting plain text drops it.
    const std::optional<gfx::AttributedString>& attributedText() const { return attributedText_; }
    void setAttributedText(std::optional<gfx::AttributedString> text);
    // What is drawn: the styled text, or the plain text in the label's attributes.
    gfx::AttributedString displayedText() const;

    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font);
    const gfx::Color& textColor() const { return textColor_; }
    void setTextColor(const gfx::Color& color) { textColor_ = color; }
    const std::optional<gfx::Color>& highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(std::optional<gfx::Color> color) {
        highlightedTextColor_ = std::move(color);
    }
    gfx::TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(gfx::TextAlignment alignment) { alignment_ = alignment; }
    // 0: as many as the text needs.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    gfx::LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(gfx::LineBreakMode mode) { lineBreakMode_ = mode; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts) { adjustsFontSize_ = adjusts; }
    double minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(double factor) { minimumScaleFactor_ = factor; }

    const gfx::EdgeInsets& contentInsets() const { return contentInsets_; }
    void setContentInsets(const gfx::EdgeInsets& insets);

    // The measured text's rectangle within the bounds; with insets it starts at (left, top) and grows by
    // them on each side.
    virtual gfx::Rect textRectForBounds(const gfx::Rect& bounds, int numberOfLines) const;
    // The drawing pass calls this with the rectangle inside the insets; the base draws nothing itself.
    virtual void drawTextInRect(const gfx::Rect& rect) {}
    gfx::Size sizeThatFits(const gfx::Size& size) const override;
    // The label's text as measured and drawn, kept between layout passes and frames until what it lays
    // out changes: a label measured, then drawn, is laid out once.
    gfx::TextLayoutCache& textLayouts() const { return textLayouts_; }
    // What the label's text is laid out with besides its runs.
    gfx::TextAttributes layoutDefaults() const { return {font_, textColor_}; }

  private:
    std::string text_;
    std::optional<gfx::AttributedString> attributedText_;
    gfx::Font font_ = gfx::Font::systemFont(17);
    gfx::Color textColor_ = gfx::Color::black();
    std::optional<gfx::Color> highlightedTextColor_;
    gfx::TextAlignment alignment_ = gfx::TextAlignment::Natural;
    int numberOfLines_ = 1;
    gfx::LineBreakMode lineBreakMode_ = gfx::LineBreakMode::TruncateTail;
    bool highlighted_ = false;
    bool enabled_ = true;
    bool adjustsFontSize_ = false;
    double minimumScaleFactor_ = 0;
    gfx::EdgeInsets contentInsets_;
    mutable gfx::TextLayoutCache textLayouts_{2};
};

}  // namespace ui
