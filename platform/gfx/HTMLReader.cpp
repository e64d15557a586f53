/*
 * Turns HTML into styled text runs. The input is first cut where a rough tag count says it would
 * nest too deep, then parsed by gumbo with error recording off, and the parse tree is walked
 * depth-first by Builder. The walk passes a Style (bold, colour) down by value, so a tag changes
 * it only inside its own subtree. Block elements get a line break before and after, text has its
 * white space collapsed, and neighbouring text with the same font and colour joins one run. After
 * the walk, finish trims trailing spaces and line breaks and hands the runs over, so it is called
 * once, last.
 */
#include "platform/gfx/HTMLReader.h"

#include <gumbo.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>

namespace gfx {
namespace {

// Nesting deeper than this is not followed: its text is dropped. Real texts nest a few levels.
constexpr int kMaxDepth = 256;
// The parser's work per tag grows with the depth of open elements, so input that would open more
// than this many at once is cut where it passes that depth.
constexpr int kMaxOpenElements = 1024;

// Compares whole names only, case-insensitively: the length test comes first, so "BR" matches and
// "brx" does not.
bool isVoidElement(std::string_view name) {
    static const std::string_view voids[] = {"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                             "input", "link", "meta", "param", "source", "track", "wbr"};
    for (auto v : voids) {
        if (name.size() == v.size() && strncasecmp(name.data(), v.data(), v.size()) == 0) return true;
    }
    return false;
}

// A rough count of open elements by start and end tags, enough to find where input nests too deep.
size_t lengthWithinNestingBound(std::string_view html) {
    int open = 0;
    for (size_t i = 0; i + 1 < html.size(); ++i) {
        if (html[i] != '<') continue;
        // A closing tag lowers the count but never below zero, so stray closers early on cannot
        // buy extra depth later.
        if (html[i + 1] == '/') {
            open = std::max(0, open - 1);
            continue;
        }
        // Comments, doctypes and a lone '<' in text have no letter after '<', so they are not
        // counted.
        if (!isalpha(static_cast<unsigned char>(html[i + 1]))) continue;
        size_t nameEnd = i + 1;
        while (nameEnd < html.size() && isalnum(static_cast<unsigned char>(html[nameEnd]))) ++nameEnd;
        const size_t close = html.find('>', nameEnd);
        // A tag ending in "/>", or one naming a void element, opens nothing that stays open. close
        // is at least nameEnd, which is past the '<', so close - 1 stays inside the tag.
        const bool selfClosing = close != std::string_view::npos && html[close - 1] == '/';
        if (selfClosing || isVoidElement(html.substr(i + 1, nameEnd - i - 1))) continue;
        // The offset returned is that of the '<' whose element would be the 1025th one open, so
        // the parse stops just before that tag; 2000 unclosed <div>s are cut to their first 1024.
        if (++open > kMaxOpenElements) return i;
    }
    return html.size();
}

struct Style {
    bool bold = false;
    Color color;
};

class Builder {
  public:
    explicit Builder(const HTMLReaderOptions& options) : options_(options) {
        paragraph_.lineHeightMultiple = options.lineHeightMultiple;
    }

    void visit(const GumboNode* node, Style style, int depth = 0) {
        if (depth > kMaxDepth) return;
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA)
            return text(node->v.text.text, style);
        // A whitespace-only node becomes one space, and text() drops it at a line start or after
        // another space.
        if (node->type == GUMBO_NODE_WHITESPACE) return text(" ", style);
        // Comments and any other node types add nothing.
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT) return;

        // The document node has no tag of its own. It is treated as html, which is neither skipped
        // nor a block, so only its children count.
        const GumboTag tag = node->type == GUMBO_NODE_ELEMENT ? node->v.element.tag : GUMBO_TAG_HTML;
        switch (tag) {
            // These subtrees are skipped whole: no script or style text, no head content, no
            // image.
            case GUMBO_TAG_SCRIPT:
            case GUMBO_TAG_STYLE:
            case GUMBO_TAG_HEAD:
            case GUMBO_TAG_TITLE:
            case GUMBO_TAG_NOSCRIPT:
            case GUMBO_TAG_TEMPLATE:
            case GUMBO_TAG_IFRAME:
            case GUMBO_TAG_IMG:
                return;
            case GUMBO_TAG_BR:
                return lineBreak(style);
            case GUMBO_TAG_B:
            case GUMBO_TAG_STRONG:
            // Headings are also blocks in isBlock, so they come out bold on a line of their own.
            case GUMBO_TAG_H1:
            case GUMBO_TAG_H2:
            case GUMBO_TAG_H3:
            case GUMBO_TAG_H4:
            case GUMBO_TAG_H5:
            case GUMBO_TAG_H6:
                style.bold = true;
                break;
            case GUMBO_TAG_FONT:
                if (const GumboAttribute* color = gumbo_get_attribute(&node->v.element.attributes, "color")) {
                    // A colour that parseColor cannot read leaves the inherited one in place.
                    if (auto c = parseColor(color->value)) style.color = *c;
                }
                break;
            default:
                break;
        }
        const bool block = isBlock(tag);
        // Breaking before and after a block puts its content on lines of its own. endLine adds
        // nothing at a line start, so <p>a</p><p>b</p> gives "a\nb" with no blank line between.
        if (block) endLine(style);
        const GumboVector& children =
            node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
        for (unsigned i = 0; i < children.length; ++i)
            visit(static_cast<const GumboNode*>(children.data[i]), style, depth + 1);
        if (block) endLine(style);
    }

    AttributedString finish() {
        // No trailing space or line breaks from the last block.
        while (!runs_.empty() && (runs_.back().text.back() == '\n' || runs_.back().text.back() == ' ')) {
            runs_.back().text.pop_back();
            // A run left empty is removed, so the next test never calls back() on an empty string.
            if (runs_.back().text.empty()) runs_.pop_back();
        }
        return AttributedString(std::move(runs_));
    }

  private:
    static bool isBlock(GumboTag tag) {
        switch (tag) {
            case GUMBO_TAG_P:
            case GUMBO_TAG_DIV:
            case GUMBO_TAG_LI:
            case GUMBO_TAG_UL:
            case GUMBO_TAG_OL:
            case GUMBO_TAG_TR:
            case GUMBO_TAG_TABLE:
            case GUMBO_TAG_BLOCKQUOTE:
            case GUMBO_TAG_H1:
            case GUMBO_TAG_H2:
            case GUMBO_TAG_H3:
            case GUMBO_TAG_H4:
            case GUMBO_TAG_H5:
            case GUMBO_TAG_H6:
                return true;
            default:
                return false;
        }
    }

    // Names in this short table match case-insensitively; any other value is left to
    // Color::fromHexString.
    static std::optional<Color> parseColor(const char* value) {
        struct Named {
            const char* name;
            Color color;
        };
        static const Named named[] = {{"black", Color::black()},
                                      {"white", Color::white()},
                                      {"red", Color::red()},
                                      {"green", Color::rgb255(0, 128, 0)},
                                      {"blue", Color::blue()},
                                      {"gray", Color::rgb255(128, 128, 128)},
                                      {"orange", Color::rgb255(255, 165, 0)}};
        for (const auto& n : named) {
            if (strcasecmp(n.name, value) == 0) return n.color;
        }
        return Color::fromHexString(value);
    }

    // True for empty output or after a line break. back() on the last run is valid because append
    // never stores empty text and the trimming code pops any run it empties.
    bool atLineStart() const { return runs_.empty() || runs_.back().text.back() == '\n'; }

    void text(const char* utf8, const Style& style) {
        std::string out;
        // Each stretch of space, tab, newline, carriage return or form feed becomes one space.
        // That space is dropped at a line start or right after a space, even one ending the
        // previous run, so "  a \n b" at a line start gives "a b". runs_.back() is read only when
        // atLineStart is false, which means runs_ is not empty.
        for (const char* p = utf8; *p; ++p) {
            const bool space = *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f';
            if (!space) {
                out += *p;
                continue;
            }
            // HTML collapses white space, and none starts a line.
            const bool afterSpace =
                out.empty() ? (atLineStart() || runs_.back().text.back() == ' ') : out.back() == ' ';
            if (!afterSpace) out += ' ';
        }
        append(out, style);
    }

    void lineBreak(const Style& style) {
        // A space before a break would only widen the line.
        if (!runs_.empty() && runs_.back().text.back() == ' ') {
            // text() never leaves two spaces in a row, so at most one trailing space needs
            // removing here.
            runs_.back().text.pop_back();
            if (runs_.back().text.empty()) runs_.pop_back();
        }
        append("\n", style);
    }

    // Breaks only a line that has content, so nested or consecutive blocks share one break.
    void endLine(const Style& style) {
        if (!atLineStart()) lineBreak(style);
    }

    // Text with the same weight and colour as the last run extends it, so a paragraph split across
    // text nodes stays one run. Empty text is never stored, which the back() reads elsewhere rely
    // on.
    void append(const std::string& text, const Style& style) {
        if (text.empty()) return;
        const Font font =
            Font::systemFont(options_.defaultFontSize, style.bold ? FontWeight::Bold : FontWeight::Regular);
        if (!runs_.empty() && runs_.back().font == font && runs_.back().color == style.color) {
            runs_.back().text += text;
            return;
        }
        // Every run copies the same paragraph style, set once in the constructor.
        runs_.push_back({text, font, style.color, paragraph_});
    }

    // Held by reference, so the Builder must not outlive the options it was given; in
    // attributedStringFromHTML both are local to the call.
    const HTMLReaderOptions& options_;
    ParagraphStyle paragraph_;
    std::vector<TextRun> runs_;
};

}  // namespace

AttributedString attributedStringFromHTML(const std::string& html, const HTMLReaderOptions& options) {
    // Each recorded parse error copies the stack of open elements: memory grows with the square of
    // the nesting. The errors are never read, so none are kept.
    static const GumboOptions parseOptions = [] {
        // Built once, on first use, from gumbo's defaults.
        GumboOptions o = kGumboDefaultOptions;
        o.max_errors = 0;
        return o;
    }();
    // The deleter frees the output with the same options the parse used. The lambda captures
    // nothing and reads the static directly, so it converts to the plain function pointer the
    // unique_ptr type names.
    std::unique_ptr<GumboOutput, void (*)(GumboOutput*)> output(
        gumbo_parse_with_options(&parseOptions, html.data(), lengthWithinNestingBound(html)),
        [](GumboOutput* o) { gumbo_destroy_output(&parseOptions, o); });
    // A null parse result gives an empty string.
    if (!output) return {};
    Builder builder(options);
    // The walk starts at the document node, in regular weight and the caller's default colour.
    builder.visit(output->document, Style{false, options.defaultTextColor});
    return builder.finish();
}

}  // namespace gfx
