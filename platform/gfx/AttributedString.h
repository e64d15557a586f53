#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"

namespace gfx {

// Natural is left for the left-to-right texts this app shows.
enum class TextAlignment { Natural, Left, Center, Right, Justified };
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::Natural;
    // Extra points between lines of one paragraph.
    double lineSpacing = 0;
    // Each line's natural height times this; 0 leaves it natural.
    double lineHeightMultiple = 0;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    // Extra points after each paragraph.
    double paragraphSpacing = 0;

    bool operator==(const ParagraphStyle&) const = default;
};

// Attributes of a stretch of text; an unset field falls back to the drawing view's own value.
struct TextAttributes {
    std::optional<Font> font = std::nullopt;
    std::optional<Color> color = std::nullopt;
    std::optional<ParagraphStyle> paragraphStyle = std::nullopt;
    bool underline = false;
    bool strikethrough = false;
    bool keepTogether = false;  // no line break inside: an amount and its unit stay on one line
    // Text from outside, such as another member's name: drawn as an isolate, so that its own
    // direction and controls never reorder the app's words and amounts around it.
    bool isolated = false;

    bool operator==(const TextAttributes&) const = default;
};

struct TextRun {
    std::string text = {};  // UTF-8
    std::optional<Font> font = std::nullopt;
    std::optional<Color> color = std::nullopt;
    std::optional<ParagraphStyle> paragraphStyle = std::nullopt;
    bool underline = false;
    bool strikethrough = false;
    bool keepTogether = false;
    bool isolated = false;

    static TextRun make(std::string text, const TextAttributes& attributes);
    TextAttributes attributes() const;

    bool operator==(const TextRun&) const = default;
};

// Styled text as a list of runs. Positions and lengths count UTF-16 units, as the platform's
// styled texts do, so a Chinese character is 1 and an emoji outside the basic plane is 2.
class AttributedString {
  public:
    AttributedString() = default;
    explicit AttributedString(std::string text, const TextAttributes& attributes = {});
    explicit AttributedString(std::vector<TextRun> runs);

    const std::vector<TextRun>& runs() const { return runs_; }
    void append(TextRun run);
    void append(const AttributedString& other);

    std::string string() const;
    size_t length() const;
    // Without counting: a title may be a million characters long.
    bool empty() const {
        return std::all_of(runs_.begin(), runs_.end(), [](const TextRun& run) { return run.text.empty(); });
    }

    // The attributes at a position; those of the last run when it is at or past the end, none when empty.
    TextAttributes attributesAt(size_t location) const;
    // Sets the attributes the argument carries (set fields, true flags) over a range; the
    // rest of each run keeps its own. The range is cut to the text.
    void addAttributes(const TextAttributes& attributes, size_t location, size_t length);
    void addAttributes(const TextAttributes& attributes) { addAttributes(attributes, 0, length()); }

    bool operator==(const AttributedString&) const = default;

  private:
    std::vector<TextRun> runs_;
};

}  // namespace gfx
