/*
 * Prepares UTF-8 text for bidirectional display using GLib encoding helpers and FriBidi character
 * types. isolatedText first folds line breaks into spaces, then wraps the line in FSI…PDI. While
 * doing so it tracks on a stack which embeddings and isolates the text leaves open, so it can
 * close them before the wrapping PDI. leadingDirectionMark scans a list of runs for the first
 * letter outside isolated runs and yields an LRM or RLM only when a non-empty isolated run comes
 * first.
 */
#include "platform/gfx/TextIsolation.h"

#include <fribidi.h>
#include <glib.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/base/Utf8.h"

namespace gfx {
namespace {

constexpr char32_t kLRE = 0x202A, kRLE = 0x202B, kPDF = 0x202C, kLRO = 0x202D, kRLO = 0x202E;
constexpr char32_t kLRI = 0x2066, kRLI = 0x2067, kFSI = 0x2068, kPDI = 0x2069;
constexpr char32_t kLRM = 0x200E, kRLM = 0x200F, kParagraphSeparator = 0x2029;

void appendControl(std::string& out, char32_t c) {
    char bytes[6];
    // g_unichar_to_utf8 writes at most six bytes and returns how many, so only the encoding is
    // appended.
    out.append(bytes, size_t(g_unichar_to_utf8(c, bytes)));
}

bool endsParagraph(char32_t c) { return c == '\n' || c == '\r' || c == 0x85 || c == kParagraphSeparator; }

}  // namespace

bool isDirectionControl(char32_t c) { return (c >= kLRE && c <= kRLO) || (c >= kLRI && c <= kPDI); }

std::string lineBreaksAsSpaces(std::string_view utf8) {
    static constexpr std::string_view kSeparators[] = {"\r\n", "\u0085", "\u2028", "\u2029"};
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const std::string_view rest = utf8.substr(i);
        const auto separator = std::find_if(std::begin(kSeparators), std::end(kSeparators),
                                            [&](std::string_view s) { return rest.starts_with(s); });
        // Multi-byte separators and CR LF are matched first and their remaining bytes skipped, so
        // each yields one space: "a\r\nb" gives "a b", while "a\n\nb" gives two spaces.
        if (separator != std::end(kSeparators)) {
            i += separator->size() - 1;
        } else if (std::string_view("\n\r\v\f").find(utf8[i]) == std::string_view::npos) {
            out += utf8[i];
            continue;
        }
        out += ' ';
    }
    return out;
}

std::string isolatedText(std::string_view text) {
    const std::string oneLine = lineBreaksAsSpaces(text);
    const std::string_view utf8 = oneLine;
    std::string out;
    // Leaves room for the two three-byte controls that wrap the text.
    out.reserve(utf8.size() + 6);
    appendControl(out, kFSI);
    std::vector<bool> open;  // what the text opened and has not closed, innermost last: true for an isolate
    size_t openIsolates = 0;
    for (size_t i = 0; i < utf8.size();) {
        const base::Utf8Char c = base::decodeUtf8(utf8, i);
        const std::string_view bytes = utf8.substr(i, c.length);
        i += c.length;
        // A malformed byte is treated as code point 0 and copied through unchanged.
        switch (c.valid ? c.codePoint : 0) {
            case kLRE:
            case kRLE:
            case kLRO:
            case kRLO:
                open.push_back(false);
                break;
            case kLRI:
            case kRLI:
            case kFSI:
                open.push_back(true);
                ++openIsolates;
                break;
            case kPDF:
                // Closes an embedding of the innermost isolate only; otherwise the algorithm ignores it.
                if (!open.empty() && !open.back()) open.pop_back();
                break;
            case kPDI:
                // An unmatched PDI is dropped by skipping the append below.
                if (openIsolates == 0) continue;
                // Closes its isolate and every embedding opened inside it.
                while (!open.back()) open.pop_back();
                open.pop_back();
                --openIsolates;
                break;
            default:
                break;
        }
        out += bytes;
    }
    // Closes what stays open, innermost first: a, RLE, b comes out as FSI a RLE b PDF PDI.
    for (auto it = open.rbegin(); it != open.rend(); ++it) appendControl(out, *it ? kPDI : kPDF);
    appendControl(out, kPDI);
    return out;
}

std::string leadingDirectionMark(const std::vector<TextRun>& runs) {
    if (std::none_of(runs.begin(), runs.end(), [](const TextRun& run) { return run.isolated; })) return {};
    // The type of the first letter with a direction in the runs that are not isolated, up to the
    // paragraph's end; 0 when there is none.
    FriBidiCharType own = 0;
    bool isolatedFirst = false, ended = false;
    // Stops at the first letter or paragraph end. isolatedFirst records whether a non-empty
    // isolated run came before that point.
    for (auto run = runs.begin(); run != runs.end() && !own && !ended; ++run) {
        if (run->isolated) {
            isolatedFirst = isolatedFirst || !run->text.empty();
            continue;
        }
        for (size_t i = 0; i < run->text.size() && !own && !ended;) {
            const base::Utf8Char c = base::decodeUtf8(run->text, i);
            i += c.length;
            if (!c.valid) continue;
            ended = endsParagraph(c.codePoint);
            const FriBidiCharType type = fribidi_get_bidi_type(c.codePoint);
            if (FRIBIDI_IS_LETTER(type)) own = type;
        }
    }
    std::string mark;
    // When no letter was found, the mark is LRM.
    if (isolatedFirst) appendControl(mark, own && FRIBIDI_IS_RTL(own) ? kRLM : kLRM);
    return mark;
}

}  // namespace gfx
