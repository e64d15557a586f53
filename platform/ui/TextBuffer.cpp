#include "platform/ui/TextBuffer.h"

#include <algorithm>

namespace ui {

void TextBuffer::set(std::string text) {
    text_ = std::move(text);
    marked_.reset();
}

TextRange TextBuffer::insertionRange() const { return marked_ ? *marked_ : TextRange{text_.size(), 0}; }

TextRange TextBuffer::lastCharacterRange() const {
    size_t end = marked_ ? marked_->location + marked_->length : text_.size();
    if (end == 0) return {0, 0};
    size_t start = end - 1;
    // Step back over continuation bytes to the lead byte.
    while (start > 0 && (static_cast<unsigned char>(text_[start]) & 0xc0) == 0x80) --start;
    return {start, end - start};
}

void TextBuffer::replace(TextRange range, const std::string& replacement) {
    size_t location = std::min(range.location, text_.size());
    size_t length = std::min(range.length, text_.size() - location);
    text_.replace(location, length, replacement);
    marked_.reset();
}

void TextBuffer::mark(TextRange range, const std::string& composing) {
    replace(range, composing);
    if (!composing.empty()) marked_ = TextRange{std::min(range.location, text_.size()), composing.size()};
}

std::string bulletsFor(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if ((c & 0xc0) != 0x80) out += "\xE2\x80\xA2";
    }
    return out;
}

}  // namespace ui
