#include "platform/gfx/TextLayout.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/base/DispatchQueue.h"
#include "platform/base/Utf8.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/TextIsolation.h"

namespace gfx {
namespace {

// Pango objects are not thread-safe; one lock covers the shared context and every layout.
std::recursive_mutex& textMutex() {
    static std::recursive_mutex m;
    return m;
}

// One context for all text, with hinting off so metrics do not depend on the drawing scale. Made on
// first use, under the text lock.
PangoContext* contextMade = nullptr;

PangoContext* sharedContext() {
    if (contextMade) return contextMade;
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* ctx = pango_font_map_create_context(map);
    g_object_unref(map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(ctx, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(ctx, FALSE);
    pango_context_set_language(ctx, pango_language_from_string("zh-cn"));
    contextMade = ctx;
    return ctx;
}

// The font configuration in force, read as fontconfig's own start-up reads it but for the rule files
// it only lists (it parses every one it has, in use or not, for its listing tool: about a third of its
// start-up). Pango then finds it loaded instead of loading it again; where it cannot be read,
// fontconfig's own start-up goes on as before.
void loadFontConfiguration() {
    FcConfig* config = FcConfigCreate();
    if (FcConfigParseAndLoad(config, nullptr, FcTrue) && FcConfigBuildFonts(config))
        FcConfigSetCurrent(config);
    FcConfigDestroy(config);
}

// The font preparations on the global queue, so that the program's end can stop and wait for them.
struct Preparations {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
    bool stopped = false;
};

Preparations& preparations() {
    static auto* p = new Preparations;  // never destroyed: the exit's clean-ups run after its last use
    return *p;
}

bool preparationStopped() {
    std::lock_guard lock(preparations().mutex);
    return preparations().stopped;
}

PangoFontDescription* describe(const Font& font) {
    PangoFontDescription* fd = pango_font_description_new();
    pango_font_description_set_family(fd, kTextFamily);
    // Points as the phone means them: absolute sizes, not 96-dpi points.
    pango_font_description_set_absolute_size(fd, std::max(font.pointSize, 0.0) * PANGO_SCALE);
    PangoWeight weight = PANGO_WEIGHT_NORMAL;
    switch (font.weight) {
        case FontWeight::Regular:
            weight = PANGO_WEIGHT_NORMAL;
            break;
        case FontWeight::Medium:
            weight = PANGO_WEIGHT_MEDIUM;
            break;
        case FontWeight::Semibold:
            weight = PANGO_WEIGHT_SEMIBOLD;
            break;
        case FontWeight::Bold:
            weight = PANGO_WEIGHT_BOLD;
            break;
    }
    pango_font_description_set_weight(fd, weight);
    return fd;
}

guint16 channel(double c) { return guint16(std::lround(std::clamp(c, 0.0, 1.0) * 65535)); }

void insert(PangoAttrList* list, PangoAttribute* attr, guint start, guint end) {
    attr->start_index = start;
    attr->end_index = end;
    pango_attr_list_insert(list, attr);
}

double toPoints(int units) { return double(units) / PANGO_SCALE; }

// What a text costs to lay out is bounded by its characters, whatever its length, words, marks or
// joiners: Pango's time grows with the square of an unbroken word and of a character's marks or joined
// sequence, so a text from outside could hold the main thread for minutes.

// No line shows more characters than this: a longer line is cut before Pango shapes it, as shaping a
// title of a million characters cost most of a second.
constexpr size_t kMaxCharactersPerLine = 4096;
// The narrowest character, in ems: with the width, the font and a line limit it bounds the
// characters a limited text can show.
constexpr double kNarrowestCharacter = 0.2;
// Nothing holds more characters than this, line feeds included; a sixth of a second of shaping at
// most. An ordinary long text (a changelog, a notice, a list of requirements) is well within it.
constexpr size_t kMaxCharactersLaidOut = 16384;
// Nor more lines than this, as line feeds and separators begin them: Pango counts the characters
// before each such line as it lays it out, so 8,192 short lines took most of a second. A changelog
// of 300 lines is well within it.
constexpr size_t kMaxLinesLaidOut = 1024;
// Pango measures in integer units of 1/1024 point: a line past two million points wraps round to
// nothing. Lines are kept below this, with room for characters several ems wide.
constexpr double kWidestLine = 500'000;
// An unbroken run longer than this many code points may break between any two characters, as the
// longest word a line can hold would otherwise be laid out again for each line it fills. A run ends
// wherever the text's own line breaking allows a break: at a space, beside an ideograph, between two
// Thai words.
constexpr size_t kLongestUnbrokenRun = 256;
// Marks stacked on one character past this are not drawn: they cost the square of their number and
// pile up off the line anyway.
constexpr size_t kMaxMarksPerCharacter = 16;
// The most code points, marks aside (they have their own bound), that a person sees as one character:
// the longest emoji sequence, a kiss of two people of given skin tones, is ten. Past that, each code
// point joined on is a character of its own, counted, cut and broken before as one.
constexpr size_t kLongestCharacter = 10;

// Direction controls past this many in one line are not followed: each level of embedding costs
// every character after it, and no line of ordinary text holds more than a few.
constexpr size_t kMaxDirectionControlsPerLine = 64;

constexpr const char* kBreakOpportunity = "\u200B";  // zero-width space
constexpr const char* kEllipsis = "\u2026";
constexpr const char* kReplacement = "\uFFFD";

size_t characterCount(std::string_view s) {
    return size_t(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Byte offset of the character `n` from the start of `s` (its size when `s` has fewer).
size_t byteOfCharacter(std::string_view s, size_t n) {
    for (size_t i = 0; i < s.size(); ++i) {
        if ((s[i] & 0xC0) != 0x80 && n-- == 0) return i;
    }
    return s.size();
}

// The first `n` characters of the runs, or the last `n`.
std::vector<TextRun> headOf(const std::vector<TextRun>& runs, size_t n) {
    std::vector<TextRun> out;
    for (const auto& run : runs) {
        if (n == 0) break;
        const size_t count = characterCount(run.text);
        out.push_back(run);
        if (count > n) out.back().text.resize(byteOfCharacter(run.text, n));
        n -= std::min(n, count);
    }
    return out;
}

std::vector<TextRun> tailOf(const std::vector<TextRun>& runs, size_t n) {
    std::vector<TextRun> out;
    for (auto run = runs.rbegin(); run != runs.rend() && n > 0; ++run) {
        const size_t count = characterCount(run->text);
        out.insert(out.begin(), *run);
        if (count > n) out.front().text.erase(0, byteOfCharacter(run->text, count - n));
        n -= std::min(n, count);
    }
    return out;
}

// How much of a text a layout may hold.
struct Budget {
    size_t characters = 0;  // in all
    size_t perLine = 0;     // between two line feeds, when nothing wraps
    size_t lines = 0;       // line feeds' lines
};

// Without a line limit a layout holds the caps of characters and lines, whatever the view: a view that
// scrolls, or was sized for its text, shows it all. A limit bounds the characters to the lines it keeps.
Budget budgetFor(const std::vector<TextRun>& runs, const Font& baseFont, double width, int maxLines) {
    double smallest = 0, largest = 0;
    for (const auto& run : runs) {
        const double size = run.font.value_or(baseFont).pointSize;
        smallest = smallest > 0 ? std::min(smallest, size) : size;
        largest = std::max(largest, size);
    }
    smallest = std::max(smallest, 4.0);
    largest = std::max(largest, 4.0);
    const size_t unwrapped =
        std::clamp(size_t(kWidestLine / (4 * largest)), size_t(1), kMaxCharactersPerLine);
    if (maxLines <= 0) return {kMaxCharactersLaidOut, unwrapped, kMaxLinesLaidOut};
    const size_t perLine =
        width > 0 ? std::min(unwrapped, size_t(std::ceil(width / (kNarrowestCharacter * smallest))) + 1)
                  : unwrapped;
    const size_t lines = size_t(maxLines);
    return {std::min(kMaxCharactersLaidOut, lines * perLine), unwrapped, lines};
}

bool isRegionalIndicator(gunichar c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

// Where each character of a text begins, read one code point after another.
class CharacterReader {
  public:
    // Whether `c` belongs to the character before it (no break, no cut between them).
    bool continuesCharacter(gunichar c) {
        const bool mark = g_unichar_ismark(c);  // variation selectors too
        const bool joins = c == 0x200D || previous_ == 0x200D || (c >= 0x1F3FB && c <= 0x1F3FF) ||
                           (c >= 0xE0020 && c <= 0xE007F) || (c >= 0x1160 && c <= 0x11FF) ||
                           (c >= 0xD7B0 && c <= 0xD7FF) || (isRegionalIndicator(c) && indicators_ % 2 == 1);
        indicators_ = isRegionalIndicator(c) ? indicators_ + 1 : 0;
        previous_ = c;
        pastLongest_ = false;
        if (mark) return true;  // bounded by kMaxMarksPerCharacter
        if (!joins) {
            joined_ = 1;
            return false;
        }
        if (joined_ >= kLongestCharacter) {
            pastLongest_ = true;
            return false;
        }
        ++joined_;
        return true;
    }
    // Whether the last code point read was joined on past kLongestCharacter. Pango would take it for
    // part of one character still, which no line can break inside, however long.
    bool pastLongest() const { return pastLongest_; }

  private:
    bool pastLongest_ = false;
    gunichar previous_ = 0;
    size_t indicators_ = 0;  // regional indicators in a row, this one included
    size_t joined_ = 0;      // code points of the character so far, marks aside
};

// What Pango is given of a text: at most the budget's characters and lines, cut between whole
// characters (with an ellipsis when `ellipsisWhereCut`), each line at most the budget's line when
// nothing wraps, marks on one character and direction controls in one line bounded, and long unbroken
// runs open to breaks.
struct Prepared {
    AttributedString text;
    bool cut = false;
};

// Where a code point of a text stands in its character.
enum class Place : uint8_t { Continues, Begins, BeginsPastLongest };

// Opens a break before each character of the runs that comes more than kLongestUnbrokenRun code points
// after the last place the text's own line breaking allows one, and before each one joined on past the
// longest character. `read` is the runs' code points as read, well-formed, and `places` where each
// stands.
void openLongRuns(std::vector<TextRun>& runs, const std::string& read, const std::vector<Place>& places) {
    const bool joinedPastLongest = std::ranges::find(places, Place::BeginsPastLongest) != places.end();
    if (places.size() <= kLongestUnbrokenRun && !joinedPastLongest) return;
    std::vector<PangoLogAttr> attrs(places.size() + 1);
    pango_get_log_attrs(read.data(), int(read.size()), -1, pango_language_from_string("zh-cn"), attrs.data(),
                        int(attrs.size()));
    size_t at = 0, unbroken = 0;
    for (auto& run : runs) {
        std::string opened;
        for (size_t i = 0; i < run.text.size(); ++at) {
            const size_t length = base::decodeUtf8(run.text, i).length;
            if (attrs[at].is_line_break || attrs[at].is_mandatory_break) unbroken = 0;
            const bool opens = ++unbroken > kLongestUnbrokenRun ? places[at] != Place::Continues
                                                                : places[at] == Place::BeginsPastLongest;
            if (opens) opened += kBreakOpportunity;
            opened.append(run.text, i, length);
            i += length;
        }
        run.text = std::move(opened);
    }
}

Prepared laidOutText(const std::vector<TextRun>& runs, const Budget& budget, bool wraps,
                     bool ellipsisWhereCut) {
    Prepared out;
    std::vector<TextRun> kept;
    size_t characters = 0, lines = 1, inLine = 0, marks = 0, controls = 0;
    CharacterReader reader;
    std::string read;
    std::vector<Place> places;
    bool full = false;
    for (const auto& run : runs) {
        TextRun piece = run;
        piece.text.clear();
        const std::string& s = run.text;
        size_t i = 0;
        while (i < s.size()) {
            const base::Utf8Char decoded = base::decodeUtf8(s, i);
            const size_t length = decoded.length;
            // A malformed byte is one character of its own.
            const gunichar c = decoded.valid ? decoded.codePoint : 0xFFFD;
            const bool continues = reader.continuesCharacter(c);
            const std::string_view bytes(s.data() + i, length);
            i += length;
            // A line feed, carriage return (alone or before a line feed) or separator ends a line, but
            // for a member's text, which is drawn on the line it stands in.
            const bool endsLine = !run.isolated && (c == '\n' || c == 0x2028 || c == 0x2029 ||
                                                    (c == '\r' && (i >= s.size() || s[i] != '\n')));
            if (endsLine && lines++ >= budget.lines) {
                out.cut = full = true;
                break;
            }
            if (endsLine) {
                inLine = marks = controls = 0;
            } else if (!wraps && inLine >= budget.perLine) {
                out.cut = true;
                continue;  // the rest of this line
            }
            if (isDirectionControl(c) && ++controls > kMaxDirectionControlsPerLine) {
                out.cut = true;
                continue;
            }
            if (g_unichar_ismark(c)) {
                if (++marks > kMaxMarksPerCharacter) {
                    out.cut = true;
                    continue;
                }
            } else {
                marks = 0;
            }
            if (!continues && characters >= budget.characters) {
                out.cut = full = true;
                break;
            }
            // Pango is given a replacement for a malformed byte all the same, and this one can no longer
            // join the bytes after a character left out.
            piece.text += decoded.valid ? bytes : std::string_view(kReplacement);
            char encoded[6];
            read.append(encoded, size_t(g_unichar_to_utf8(c == 0 ? 0xFFFD : c, encoded)));
            places.push_back(continues              ? Place::Continues
                             : reader.pastLongest() ? Place::BeginsPastLongest
                                                    : Place::Begins);
            ++characters;
            if (!endsLine) ++inLine;
        }
        if (!piece.text.empty()) kept.push_back(std::move(piece));
        if (full) break;
    }
    openLongRuns(kept, read, places);
    if (full && ellipsisWhereCut && !kept.empty()) kept.back().text += kEllipsis;
    out.text = AttributedString(std::move(kept));
    return out;
}

// The part of a text longer than `maxLines` lines can show that its truncation keeps; nothing when
// the whole text may show.
std::optional<AttributedString> shownPart(const AttributedString& text, size_t limit, LineBreakMode mode) {
    size_t total = 0;
    for (const auto& run : text.runs()) total += characterCount(run.text);
    if (total <= limit) return std::nullopt;
    switch (mode) {
        case LineBreakMode::TruncateHead:
            return AttributedString(tailOf(text.runs(), limit));
        case LineBreakMode::TruncateMiddle: {
            AttributedString out(headOf(text.runs(), limit / 2));
            out.append(AttributedString(tailOf(text.runs(), limit / 2)));
            return out;
        }
        default:
            return AttributedString(headOf(text.runs(), limit));
    }
}

}  // namespace

struct TextLayout::Impl {
    PangoLayout* layout = nullptr;
    std::vector<PangoLayoutLine*> lines;  // the kept ones, referenced
    ~Impl() {
        for (auto* line : lines) pango_layout_line_unref(line);
        if (layout) g_object_unref(layout);
    }
};

FontMetrics fontMetrics(const Font& font) {
    std::lock_guard lock(textMutex());
    static std::map<std::pair<double, int>, FontMetrics> cache;
    auto key = std::pair{font.pointSize, int(font.weight)};
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    PangoFontDescription* fd = describe(font);
    PangoFontMetrics* m = pango_context_get_metrics(sharedContext(), fd, nullptr);
    FontMetrics out;
    out.ascender = toPoints(pango_font_metrics_get_ascent(m));
    out.descender = toPoints(pango_font_metrics_get_descent(m));
    pango_font_metrics_unref(m);
    // Cap and x height from the ink of "H" and "x", and the line height as laid out.
    PangoLayout* layout = pango_layout_new(sharedContext());
    pango_layout_set_font_description(layout, fd);
    PangoRectangle ink, logical;
    pango_layout_set_text(layout, "H", -1);
    pango_layout_get_extents(layout, &ink, &logical);
    out.capHeight = toPoints(ink.height);
    out.lineHeight = toPoints(logical.height);
    pango_layout_set_text(layout, "x", -1);
    pango_layout_get_extents(layout, &ink, nullptr);
    out.xHeight = toPoints(ink.height);
    g_object_unref(layout);
    pango_font_description_free(fd);
    cache[key] = out;
    return out;
}

namespace {

// Loads the fonts' faces and glyphs, and stops between fonts once the program ends.
void prepare(const std::vector<Font>& fonts, double scale, const std::string& text) {
    // Pango looks each font set's fonts up on threads of its own, started when the set is made and
    // waited for when a font of it is first used: made all at once, they are looked up side by side.
    std::vector<PangoFontset*> sets;
    {
        std::lock_guard lock(textMutex());
        if (!contextMade) loadFontConfiguration();
        PangoContext* context = sharedContext();
        for (const Font& font : fonts) {
            PangoFontDescription* fd = describe(font);
            sets.push_back(pango_context_load_fontset(context, fd, pango_context_get_language(context)));
            pango_font_description_free(fd);
        }
    }
    // A weight the family has no face of is set in a near one (semibold in bold), and Pango then
    // makes a set for that face as well: made here too, before any text waits for it.
    const gunichar first = text.empty() ? 0 : g_utf8_get_char_validated(text.c_str(), gssize(text.size()));
    const bool hasFirst = first != 0 && first < gunichar(-2);
    for (PangoFontset* set : sets) {
        std::lock_guard lock(textMutex());
        PangoContext* context = sharedContext();
        // Nothing where no font is installed at all.
        PangoFont* face = hasFirst && !preparationStopped() ? pango_fontset_get_font(set, first) : nullptr;
        if (face) {
            PangoFontDescription* fd = pango_font_describe_with_absolute_size(face);
            g_object_unref(pango_context_load_fontset(context, fd, pango_context_get_language(context)));
            pango_font_description_free(fd);
            g_object_unref(face);
        }
        g_object_unref(set);
    }
    // Each size's fonts and glyphs at the drawing scale; the text lock is taken for one font at a
    // time, so the main thread's own text goes in between.
    Canvas canvas({1, 1}, scale);
    for (const Font& font : fonts) {
        if (preparationStopped()) return;
        TextLayout(AttributedString(text, {.font = font})).draw(canvas, {});
    }
}

}  // namespace

void prepareFonts(std::vector<Font> fonts, double scale, std::string sampleText) {
    {
        std::lock_guard lock(preparations().mutex);
        if (preparations().stopped) return;
        ++preparations().running;
    }
    // A window's toolkit sets the locale as it opens (for its input method), beside the preparation.
    // Pango's first context reads it, for the default language kept from then on: made here, on the
    // caller's thread.
    g_object_unref(pango_context_new());
    base::dispatchGlobal([fonts = std::move(fonts), scale, text = std::move(sampleText)] {
        prepare(fonts, scale, text);
        std::lock_guard lock(preparations().mutex);
        --preparations().running;
        preparations().ended.notify_all();
    });
}

void stopPreparingFonts() {
    std::unique_lock lock(preparations().mutex);
    preparations().stopped = true;
    preparations().ended.wait(lock, [] { return preparations().running == 0; });
}

std::string textLaidOutWhole(const std::string& text) {
    const std::vector<TextRun> runs{{text}};
    const Prepared prepared = laidOutText(runs, budgetFor(runs, kDefaultFont, 0, 0), true, true);
    return prepared.text.string();
}

TextLayout::TextLayout(const AttributedString& whole, const TextAttributes& defaults, double width,
                       int maxLines)
    : impl_(std::make_unique<Impl>()) {
    if (whole.empty()) return;
    std::lock_guard lock(textMutex());

    const TextAttributes first = whole.attributesAt(0);
    const ParagraphStyle style =
        first.paragraphStyle.value_or(defaults.paragraphStyle.value_or(ParagraphStyle{}));
    const Font baseFont = defaults.font.value_or(kDefaultFont);
    width = std::min(width, kWidestLine);
    const Budget budget = budgetFor(whole.runs(), baseFont, width, maxLines);
    // A limit of lines keeps the part its truncation shows; without one the head is kept.
    const std::optional<AttributedString> part =
        maxLines > 0 ? shownPart(whole, budget.characters, style.lineBreakMode) : std::nullopt;
    // Pango ellipsises a limited layout itself; an unlimited one shows an ellipsis where it was cut.
    const Prepared prepared = laidOutText((part ? *part : whole).runs(), budget, width > 0, maxLines <= 0);
    const AttributedString& text = prepared.text;
    const Color baseColor = defaults.color.value_or(kDefaultTextColor);

    std::string utf8;
    PangoAttrList* attrs = pango_attr_list_new();
    for (const auto& run : text.runs()) {
        gchar* valid = g_utf8_make_valid(run.text.c_str(), gssize(run.text.size()));
        const guint start = guint(utf8.size());
        if (start == 0) utf8 += leadingDirectionMark(text.runs());  // in the first run's font
        if (run.isolated)
            utf8 += isolatedText(valid);
        else
            utf8 += valid;
        g_free(valid);
        const guint end = guint(utf8.size());
        PangoFontDescription* fd = describe(run.font.value_or(baseFont));
        insert(attrs, pango_attr_font_desc_new(fd), start, end);
        pango_font_description_free(fd);
        const Color c = run.color.value_or(baseColor);
        insert(attrs, pango_attr_foreground_new(channel(c.r), channel(c.g), channel(c.b)), start, end);
        insert(attrs, pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(c.a))), start, end);
        if (run.underline || defaults.underline) {
            insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
        }
        if (run.keepTogether || defaults.keepTogether)
            insert(attrs, pango_attr_allow_breaks_new(FALSE), start, end);
        if (run.strikethrough || defaults.strikethrough) {
            insert(attrs, pango_attr_strikethrough_new(TRUE), start, end);
        }
    }

    PangoLayout* layout = pango_layout_new(sharedContext());
    impl_->layout = layout;
    PangoFontDescription* baseFd = describe(baseFont);
    pango_layout_set_font_description(layout, baseFd);
    pango_font_description_free(baseFd);
    pango_layout_set_text(layout, utf8.c_str(), int(utf8.size()));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);

    const bool bounded = width > 0;
    if (bounded) pango_layout_set_width(layout, int(std::floor(width * PANGO_SCALE)));
    switch (style.alignment) {
        case TextAlignment::Natural:
        case TextAlignment::Left:
            pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
            break;
        case TextAlignment::Center:
            pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
            break;
        case TextAlignment::Right:
            pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
            break;
        case TextAlignment::Justified:
            pango_layout_set_justify(layout, TRUE);
            break;
    }
    // Long words break inside when they do not fit, as the phone does.
    pango_layout_set_wrap(
        layout, style.lineBreakMode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE;
    switch (style.lineBreakMode) {
        case LineBreakMode::TruncateHead:
            ellipsize = PANGO_ELLIPSIZE_START;
            break;
        case LineBreakMode::TruncateMiddle:
            ellipsize = PANGO_ELLIPSIZE_MIDDLE;
            break;
        case LineBreakMode::TruncateTail:
            ellipsize = PANGO_ELLIPSIZE_END;
            break;
        default:
            break;
    }
    // Unlimited lines wrap without ellipsis; a limit ellipsises the last kept line.
    if (bounded && ellipsize != PANGO_ELLIPSIZE_NONE && maxLines > 0) {
        pango_layout_set_ellipsize(layout, ellipsize);
        pango_layout_set_height(layout, -maxLines);
    }

    // Place the kept lines ourselves: line-height multiple, line spacing and paragraph spacing.
    const int total = pango_layout_get_line_count(layout);
    const int keep = maxLines > 0 ? std::min(total, maxLines) : total;
    truncated_ = part || prepared.cut || keep < total || pango_layout_is_ellipsized(layout);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    double y = 0, widest = 0, bottom = 0;
    for (int i = 0; i < keep; ++i) {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        const double natural = toPoints(logical.height);
        const double ascent = toPoints(pango_layout_iter_get_baseline(iter) - logical.y);
        const double height = style.lineHeightMultiple > 0 ? natural * style.lineHeightMultiple : natural;
        if (i > 0) {
            y += style.lineSpacing;
            if (line->is_paragraph_start) y += style.paragraphSpacing;
        }
        // Extra height from the multiple goes above the glyphs.
        lines_.push_back(
            {{toPoints(logical.x), y, toPoints(logical.width), height}, y + height - (natural - ascent)});
        impl_->lines.push_back(pango_layout_line_ref(line));
        widest = std::max(widest, toPoints(logical.width));
        y += height;
        bottom = y;
        pango_layout_iter_next_line(iter);
    }
    pango_layout_iter_free(iter);
    // Alignment offsets are relative to the width; an unbounded layout aligns within its widest line.
    if (!bounded) {
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        for (auto& line : lines_) line.rect.origin.x -= toPoints(logical.x);
        // Such a line is also what a width it fits in gives, unless the width moves it: another
        // alignment, or right to left, which Pango sets against the right edge.
        unboundedLeftLine_ =
            total == 1 && !truncated_ && impl_->lines[0]->resolved_dir == PANGO_DIRECTION_LTR &&
            (style.alignment == TextAlignment::Natural || style.alignment == TextAlignment::Left);
    }
    size_ = {widest, bottom};
}

bool TextLayout::isSameLaidOutIn(double width) const {
    // Pango wraps and ellipsises at the width in its units, rounded down as the constructor sets it.
    return unboundedLeftLine_ && width > 0 && size_.width * PANGO_SCALE <= std::floor(width * PANGO_SCALE);
}

TextLayout::~TextLayout() {
    if (!impl_) return;
    std::lock_guard lock(textMutex());
    impl_.reset();
}

TextLayout::TextLayout(TextLayout&& other) noexcept = default;

TextLayout& TextLayout::operator=(TextLayout&& other) noexcept {
    std::lock_guard lock(textMutex());
    std::swap(impl_, other.impl_);
    lines_ = std::move(other.lines_);
    size_ = other.size_;
    truncated_ = other.truncated_;
    unboundedLeftLine_ = other.unboundedLeftLine_;
    return *this;
}

void TextLayout::draw(Canvas& canvas, Point origin) const {
    if (!impl_ || impl_->lines.empty()) return;
    std::lock_guard lock(textMutex());
    cairo_t* cr = canvas.cairo();
    cairo_save(cr);
    for (size_t i = 0; i < lines_.size(); ++i) {
        cairo_move_to(cr, origin.x + lines_[i].rect.origin.x, origin.y + lines_[i].baseline);
        pango_cairo_show_layout_line(cr, impl_->lines[i]);
    }
    cairo_restore(cr);
}

TextLayout::Work TextLayout::work() const {
    Work out;
    if (!impl_ || !impl_->layout) return out;
    std::lock_guard lock(textMutex());
    int count = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(impl_->layout, &count);
    size_t run = 0;
    for (int i = 0; i + 1 < count; ++i) {
        if (attrs[i].is_line_break || attrs[i].is_mandatory_break) run = 0;
        out.longestUnbrokenRun = std::max(out.longestUnbrokenRun, ++run);
    }
    out.codePoints = size_t(std::max(count - 1, 0));
    return out;
}

std::vector<std::string> TextLayout::visualLines() const {
    std::vector<std::string> out;
    if (!impl_) return out;
    std::lock_guard lock(textMutex());
    const char* text = pango_layout_get_text(impl_->layout);
    for (PangoLayoutLine* line : impl_->lines) {
        std::string shown;
        // A line's runs, and each run's glyphs, go left to right.
        for (GSList* r = line->runs; r; r = r->next) {
            const auto* run = static_cast<const PangoGlyphItem*>(r->data);
            // The ellipsis stands in for the text it hides, and its glyphs point there.
            if (run->item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS) {
                shown += kEllipsis;
                continue;
            }
            const PangoGlyphString* glyphs = run->glyphs;
            for (int i = 0; i < glyphs->num_glyphs; ++i) {
                if (i > 0 && glyphs->log_clusters[i] == glyphs->log_clusters[i - 1]) continue;
                const char* c = text + run->item->offset + glyphs->log_clusters[i];
                shown.append(c, size_t(g_utf8_next_char(c) - c));
            }
        }
        out.push_back(std::move(shown));
    }
    return out;
}

const TextLayout& TextLayoutCache::layout(const AttributedString& text, const TextAttributes& defaults,
                                          double width, int maxLines) {
    auto same = [&](const Entry& e) {
        const bool laidOutAlike =
            (e.width == width && e.maxLines == maxLines) || (e.width <= 0 && e.layout.isSameLaidOutIn(width));
        return laidOutAlike && e.text == text && e.defaults == defaults;
    };
    if (auto it = std::find_if(entries_.begin(), entries_.end(), same); it != entries_.end()) {
        entries_.splice(entries_.begin(), entries_, it);
    } else {
        if (entries_.size() == capacity_) entries_.pop_back();
        entries_.push_front({text, defaults, width, maxLines, TextLayout(text, defaults, width, maxLines)});
    }
    return entries_.front().layout;
}

}  // namespace gfx

// GCC says it builds with AddressSanitizer by a macro, clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define LEAKS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LEAKS_CHECKED 1
#endif
#endif

#if defined(LEAKS_CHECKED)
// Fontconfig keeps its font cache through offsets the leak checker cannot follow, so every process
// that sets text would report it as lost at exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
