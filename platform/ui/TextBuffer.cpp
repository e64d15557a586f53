/*
 * Keeps an input's UTF-8 text with byte-offset ranges for its selection and composing part,
 * snapping ends to grapheme boundaries through gfx. Edits go through replace, which mark builds
 * on. Each edit or collapse goes through setCaret, which also moves the fixed end. An extending
 * move changes only selection_, so anchor_ survives and caret() can still tell which end moves.
 */
#include "platform/ui/TextBuffer.h"

#include <algorithm>
#include <string_view>

#include "platform/gfx/TextBoundaries.h"

namespace ui {

void TextBuffer::set(std::string text) {
    text_ = std::move(text);
    marked_.reset();
    setCaret(text_.size());
}

void TextBuffer::setCaret(size_t at) {
    selection_ = {at, 0};
    anchor_ = at;
}

void TextBuffer::select(TextRange range) {
    // Example: a 4-byte flag at 0..4 and range {1,1}. The start snaps down to 0, and the end 2
    // also snaps to 0, which differs from 2, so it moves on to 4, giving {0,4}.
    const size_t start = gfx::graphemeBoundaryAtOrBefore(text_, std::min(range.location, text_.size()));
    size_t end = std::min(range.location + range.length, text_.size());
    if (end > start) {
        const size_t snapped = gfx::graphemeBoundaryAtOrBefore(text_, end);
        end = snapped == end ? end : gfx::nextGraphemeBoundary(text_, snapped);
    }
    selection_ = {start, std::max(start, end) - start};
    anchor_ = start;
}

void TextBuffer::selectBetween(size_t fixed, size_t moving) {
    fixed = gfx::graphemeBoundaryAtOrBefore(text_, std::min(fixed, text_.size()));
    moving = gfx::graphemeBoundaryAtOrBefore(text_, std::min(moving, text_.size()));
    selection_ = {std::min(fixed, moving), std::max(fixed, moving) - std::min(fixed, moving)};
    anchor_ = fixed;
}

TextRange TextBuffer::insertionRange() const { return marked_ ? *marked_ : selection_; }

TextRange TextBuffer::deletionRange() const {
    if (marked_) {
        const size_t end = marked_->location + marked_->length;
        // The boundary is sought in a copy of the composing part alone, so the removed character
        // never starts before it. Example: composing "ab" at 5 gives start 5 + 1 and range {6,1}.
        const std::string composing = text_.substr(marked_->location, marked_->length);
        const size_t start = marked_->location + gfx::previousGraphemeBoundary(composing, composing.size());
        return {start, end - start};
    }
    if (selection_.length > 0) return selection_;
    const size_t start = gfx::previousGraphemeBoundary(text_, selection_.location);
    return {start, selection_.location - start};
}

TextRange TextBuffer::forwardDeletionRange() const {
    if (marked_) return {selection_.location, 0};
    if (selection_.length > 0) return selection_;
    const size_t end = gfx::nextGraphemeBoundary(text_, selection_.location);
    return {selection_.location, end - selection_.location};
}

void TextBuffer::replace(TextRange range, const std::string& replacement) {
    const size_t location = std::min(range.location, text_.size());
    const size_t length = std::min(range.length, text_.size() - location);
    text_.replace(location, length, replacement);
    marked_.reset();
    setCaret(location + replacement.size());
}

void TextBuffer::mark(TextRange range, const std::string& composing) {
    // An empty composing string only removes the range and leaves nothing marked. The mark starts
    // at the same clipped location that replace used.
    replace(range, composing);
    if (!composing.empty()) marked_ = TextRange{std::min(range.location, text_.size()), composing.size()};
}

size_t TextBuffer::target(CaretMove to, size_t from) const {
    switch (to) {
        case CaretMove::Left:
            return gfx::previousGraphemeBoundary(text_, from);
        case CaretMove::Right:
            return gfx::nextGraphemeBoundary(text_, from);
        case CaretMove::LineStart: {
            // Searching from from - 1 keeps a line break standing right at from out of the count.
            // Example: in "ab\ncd", from 3 finds the break at 2 and gives 3, while from 2 finds
            // none and gives 0.
            const size_t feed = from == 0 ? std::string::npos : text_.rfind('\n', from - 1);
            return feed == std::string::npos ? 0 : feed + 1;
        }
        case CaretMove::LineEnd:
            // find gives npos when no break follows, which min turns into the text's end.
            return std::min(text_.find('\n', from), text_.size());
    }
    return from;
}

TextRange TextBuffer::lineAround(size_t offset) const {
    offset = std::min(offset, text_.size());
    const size_t start = target(CaretMove::LineStart, offset);
    return {start, target(CaretMove::LineEnd, offset) - start};
}

void TextBuffer::move(CaretMove to, bool extending) {
    marked_.reset();
    const size_t start = selection_.location, end = start + selection_.length;
    const size_t moving = caret();
    if (extending) {
        // anchor_ is left untouched, so each later extending move grows or shrinks from the same
        // fixed end.
        const size_t at = target(to, moving);
        selection_ = {std::min(anchor_, at), std::max(anchor_, at) - std::min(anchor_, at)};
        return;
    }
    if (selection_.length > 0 && (to == CaretMove::Left || to == CaretMove::Right)) {
        setCaret(to == CaretMove::Left ? start : end);
        return;
    }
    setCaret(target(to, moving));
}

std::string bulletsFor(const std::string& text) {
    std::string out;
    // Appends one fixed UTF-8 sequence per grapheme, so the count follows characters, not bytes.
    for (size_t i = gfx::graphemeCount(text); i > 0; --i) out += "\xE2\x80\xA2";
    return out;
}

}  // namespace ui
