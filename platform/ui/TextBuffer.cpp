#include "platform/ui/TextBuffer.h"

#include <algorithm>

#include "platform/gfx/TextBoundaries.h"

namespace ui {

void TextBuffer::set(std::string text) {
    text_ = std::move(text);
    marked_.reset();
    selection_ = {text_.size(), 0};
}

void TextBuffer::select(TextRange range) {
    const size_t start = gfx::graphemeBoundaryAtOrBefore(text_, std::min(range.location, text_.size()));
    size_t end = std::min(range.location + range.length, text_.size());
    if (end > start) {
        const size_t snapped = gfx::graphemeBoundaryAtOrBefore(text_, end);
        end = snapped == end ? end : gfx::nextGraphemeBoundary(text_, snapped);
    }
    selection_ = {start, std::max(start, end) - start};
}

TextRange TextBuffer::insertionRange() const { return marked_ ? *marked_ : selection_; }

TextRange TextBuffer::deletionRange() const {
    if (marked_) {
        const size_t end = marked_->location + marked_->length;
        const std::string composing = text_.substr(marked_->location, marked_->length);
        const size_t start = marked_->location + gfx::previousGraphemeBoundary(composing, composing.size());
        return {start, end - start};
    }
    if (selection_.length > 0) return selection_;
    const size_t start = gfx::previousGraphemeBoundary(text_, selection_.location);
    return {start, selection_.location - start};
}

void TextBuffer::replace(TextRange range, const std::string& replacement) {
    const size_t location = std::min(range.location, text_.size());
    const size_t length = std::min(range.length, text_.size() - location);
    text_.replace(location, length, replacement);
    marked_.reset();
    selection_ = {location + replacement.size(), 0};
}

void TextBuffer::mark(TextRange range, const std::string& composing) {
    replace(range, composing);
    if (!composing.empty()) marked_ = TextRange{std::min(range.location, text_.size()), composing.size()};
}

void TextBuffer::moveLeft() {
    if (selection_.length > 0) {
        selection_.length = 0;
        return;
    }
    selection_ = {gfx::previousGraphemeBoundary(text_, selection_.location), 0};
}

void TextBuffer::moveRight() {
    if (selection_.length > 0) {
        selection_ = {selection_.location + selection_.length, 0};
        return;
    }
    selection_ = {gfx::nextGraphemeBoundary(text_, selection_.location), 0};
}

std::string bulletsFor(const std::string& text) {
    std::string out;
    for (size_t i = gfx::graphemeCount(text); i > 0; --i) out += "\xE2\x80\xA2";
    return out;
}

}  // namespace ui
