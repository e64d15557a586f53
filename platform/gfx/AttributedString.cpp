/*
 * Keeps styled text as a list of runs, each holding UTF-8 text and its own attributes, with
 * positions counted in UTF-16 units. append drops empty runs. attributesAt and addAttributes walk
 * the runs, summing each one's UTF-16 length to find where a position falls. addAttributes splits
 * the runs it touches so that only the covered part gets the new attributes.
 */
#include "platform/gfx/AttributedString.h"

#include <algorithm>
#include <cstdint>

#include "platform/base/Utf8.h"

namespace gfx {
namespace {

// Set fields replace the run's own, while flags can only be turned on, so a false flag in the
// argument never clears one.
void merge(TextRun& run, const TextAttributes& a) {
    if (a.font) run.font = a.font;
    if (a.color) run.color = a.color;
    if (a.paragraphStyle) run.paragraphStyle = a.paragraphStyle;
    if (a.underline) run.underline = true;
    if (a.strikethrough) run.strikethrough = true;
    if (a.keepTogether) run.keepTogether = true;
    if (a.isolated) run.isolated = true;
}

}  // namespace

TextRun TextRun::make(std::string text, const TextAttributes& a) {
    TextRun run{std::move(text)};
    merge(run, a);
    return run;
}

TextAttributes TextRun::attributes() const {
    return {font, color, paragraphStyle, underline, strikethrough, keepTogether, isolated};
}

AttributedString::AttributedString(std::string text, const TextAttributes& attributes) {
    append(TextRun::make(std::move(text), attributes));
}

AttributedString::AttributedString(std::vector<TextRun> runs) {
    for (auto& run : runs) append(std::move(run));
}

void AttributedString::append(TextRun run) {
    // Empty runs are never stored, so each run added through these methods covers at least one
    // unit.
    if (run.text.empty()) return;
    runs_.push_back(std::move(run));
}

void AttributedString::append(const AttributedString& other) {
    for (const auto& run : other.runs_) append(run);
}

std::string AttributedString::string() const {
    std::string out;
    for (const auto& run : runs_) out += run.text;
    return out;
}

size_t AttributedString::length() const {
    size_t n = 0;
    for (const auto& run : runs_) n += base::utf16Length(run.text);
    return n;
}

TextAttributes AttributedString::attributesAt(size_t location) const {
    size_t start = 0;
    for (const auto& run : runs_) {
        size_t end = start + base::utf16Length(run.text);
        // With runs "ab" and "cd", location 2 is not below 2, so it falls in the second run.
        if (location < end) return run.attributes();
        start = end;
    }
    return runs_.empty() ? TextAttributes{} : runs_.back().attributes();
}

void AttributedString::addAttributes(const TextAttributes& attributes, size_t location, size_t length) {
    // Saturates instead of overflowing: location 5 with length SIZE_MAX ends at SIZE_MAX.
    const size_t rangeEnd = location + std::min(length, SIZE_MAX - location);
    std::vector<TextRun> out;
    size_t start = 0;
    for (auto& run : runs_) {
        const size_t units = base::utf16Length(run.text);
        const size_t end = start + units;
        // The range ends are clamped into this run and made relative to it. For run "abcd" at
        // start 0, location 1 and length 2 give from 1 and to 3, splitting it into "a", "bc"
        // (merged) and "d". A run outside the range, or a zero length, gives from ≥ to and leaves
        // the run unchanged.
        const size_t from = std::clamp(location, start, end) - start;
        const size_t to = std::clamp(rangeEnd, start, end) - start;
        if (from >= to) {
            out.push_back(std::move(run));
        } else {
            // UTF-16 offsets become byte offsets into the UTF-8 text before cutting.
            const size_t a = base::utf8OffsetForUtf16(run.text, from);
            const size_t b = base::utf8OffsetForUtf16(run.text, to);
            TextRun before = run, middle = run, after = run;
            before.text = run.text.substr(0, a);
            middle.text = run.text.substr(a, b - a);
            after.text = run.text.substr(b);
            merge(middle, attributes);
            // Neighbouring runs are not joined, so each touched run can become up to three.
            for (auto* part : {&before, &middle, &after}) {
                if (!part->text.empty()) out.push_back(std::move(*part));
            }
        }
        start = end;
    }
    runs_ = std::move(out);
}

}  // namespace gfx
