#include "widgets/TextFieldUtilities.h"

#include <string>

#include "platform/gfx/AttributedString.h"

namespace tvk {

namespace {

// Decodes the code point at `i` and moves past it; a malformed byte counts as one code point.
char32_t nextCodePoint(const std::string& s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra == 0 || i + extra >= s.size()) {
        ++i;
        return c;
    }
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += 1 + extra;
    return cp;
}

// Code points that belong to the character before them.
bool extendsPrevious(char32_t cp) {
    return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) ||
           (cp >= 0x1DC0 && cp <= 0x1DFF) || (cp >= 0x20D0 && cp <= 0x20FF) ||
           (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xFE20 && cp <= 0xFE2F) ||
           (cp >= 0x1F3FB && cp <= 0x1F3FF) || (cp >= 0xE0020 && cp <= 0xE007F) ||
           (cp >= 0xE0100 && cp <= 0xE01EF) || cp == 0x200D;
}

size_t utf16Units(char32_t cp) { return cp > 0xFFFF ? 2 : 1; }

// The byte length of the shortest prefix of whole composed characters holding at least `units`
// UTF-16 units.
size_t composedPrefixBytes(const std::string& s, size_t units) {
    size_t i = 0, counted = 0;
    bool joinNext = false;
    while (i < s.size()) {
        size_t next = i;
        const char32_t cp = nextCodePoint(s, next);
        const bool continues = joinNext || (i > 0 && extendsPrevious(cp));
        if (!continues && counted >= units) return i;
        joinNext = cp == 0x200D;
        counted += utf16Units(cp);
        i = next;
    }
    return s.size();
}

}  // namespace

void setLeftMargin(ui::TextField& field, double margin) {
    auto view = ui::View::make({0, 0, margin, field.bounds().height()});
    view->setBackgroundColor(gfx::Color::clear());
    field.setLeftView(view);
    field.setLeftViewMode(ui::TextFieldViewMode::Always);
}

void limitedLength(ui::TextField& field, size_t length) {
    if (field.markedTextRange()) return;
    const std::string& text = field.text();
    if (gfx::utf16Length(text) <= length) return;
    field.setText(text.substr(0, composedPrefixBytes(text, length)));
}

}  // namespace tvk
