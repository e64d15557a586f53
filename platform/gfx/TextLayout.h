#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/AttributedString.h"
#include "platform/gfx/Geometry.h"

namespace gfx {

class Canvas;

struct FontMetrics {
    double ascender = 0;
    double descender = 0;  // positive, below the baseline
    double lineHeight = 0;
    double capHeight = 0;
    double xHeight = 0;
};
FontMetrics fontMetrics(const Font& font);

// Sets up the text machinery and loads the faces of these fonts, drawn at this scale, on the global
// queue, so that the first text laid out at start-up finds them ready instead of loading them itself:
// the caller's sample text (what its first screen shows) is laid out and drawn in each, and the face
// its first character is set in is loaded as well.
void prepareFonts(std::vector<Font> fonts, double scale, std::string sampleText);
// For a program's end: a preparation still running stops at its next font and is waited for, before
// the exit's clean-ups free the tables of Pango and HarfBuzz it reads. None starts afterwards.
void stopPreparingFonts();

// The family every text is set in, headless and on screen alike.
inline constexpr const char* kTextFamily = "Noto Sans CJK SC";
// Text colour and font where neither the run nor the caller's defaults give one.
inline constexpr Color kDefaultTextColor = Color::black();
inline constexpr Font kDefaultFont = Font::systemFont(17);

// What a layout without a line limit holds of a text and draws: its head as far as a layout may
// hold, with the ellipsis that then ends it. A text measured line by line measures this, so that
// what is measured is what is drawn.
std::string textLaidOutWhole(const std::string& text);

// Styled text laid out in points: wrapped at a width (0 or less: only at line feeds), at most
// maxLines lines (0: all), the paragraph style of the first character for the whole text.
// Measuring and drawing read the same lines, so what is measured is what is drawn.
class TextLayout {
  public:
    struct Line {
        Rect rect;  // the line's box in layout coordinates, alignment applied
        double baseline = 0;
    };

    TextLayout(const AttributedString& text, const TextAttributes& defaults = {}, double width = 0,
               int maxLines = 0);
    ~TextLayout();
    TextLayout(TextLayout&&) noexcept;
    TextLayout& operator=(TextLayout&&) noexcept;

    // Widest line by the total height; zero for an empty text.
    Size size() const { return size_; }
    const std::vector<Line>& lines() const { return lines_; }
    int lineCount() const { return int(lines_.size()); }
    // True when lines were cut by maxLines or a truncation.
    bool isTruncated() const { return truncated_; }
    // True when this layout, made without a width, is also what laying the same text out in `width`
    // gives: one whole left-aligned, left-to-right line that fits.
    bool isSameLaidOutIn(double width) const;

    // Draws with the layout's top-left corner at the origin.
    void draw(Canvas& canvas, Point origin) const;
    // What laying the text out asked of Pango: the code points it was given, and the most of them in a
    // row with no place for a line to break, which its time grows with the square of.
    struct Work {
        size_t codePoints = 0;
        size_t longestUnbrokenRun = 0;
    };
    Work work() const;
    // Each kept line's characters in the order they are drawn, left to right, one for each glyph
    // cluster: what a reader meets, whatever the directions of the text's parts.
    std::vector<std::string> visualLines() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<Line> lines_;
    Size size_;
    bool truncated_ = false;
    bool unboundedLeftLine_ = false;
};

// The most recent layouts made, each kept while the same text is laid out again with the same
// attributes, width and line limit: what is drawn every frame is laid out once. A line laid out
// without a width (measured) also serves a width it fits in (drawn). A view keeps one or two (its own
// text, measured and drawn); the drawing of bars and keys keeps many.
class TextLayoutCache {
  public:
    explicit TextLayoutCache(size_t capacity = 1) : capacity_(capacity > 0 ? capacity : 1) {}

    // Valid until the next call.
    const TextLayout& layout(const AttributedString& text, const TextAttributes& defaults = {},
                             double width = 0, int maxLines = 0);

  private:
    struct Entry {
        AttributedString text;
        TextAttributes defaults;
        double width = 0;
        int maxLines = 0;
        TextLayout layout;
    };
    size_t capacity_;
    std::list<Entry> entries_;  // the most recently used first
};

}  // namespace gfx
