/*
 * Builds the HTML of article pages and plain content pages from a SampleWorld, writing each into a
 * string stream behind a shared head that carries the inline style and the size-switching script.
 * Every piece of content text goes through escaped before it enters the markup, so characters such
 * as < or quotes show as text rather than markup. Both functions only read the world through const
 * lookups and give nothing for an unknown article id or page name; the article page also lists up
 * to kRelatedArticles other articles that share its first channel.
 */
#include "tools/sample_server/SamplePages.h"

#include <sstream>

#include "tools/sample_server/SampleWorld.h"

namespace sample {
namespace {

// Bound on the related-reading list; the loop over articles stops once this many links have been
// written.
constexpr int kRelatedArticles = 4;

// Replaces the five characters that matter in HTML text and quoted attributes with entities, one
// byte at a time, e.g. `a<b "c"` becomes `a&lt;b &quot;c&quot;`; every other byte, including the
// bytes of multibyte UTF-8 text, is copied unchanged.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The body classes ff12, ff14 and ff16 choose the paragraph font size and match the size arguments
// of the buttons that articlePage writes.
constexpr const char* kStyle = R"(
body { margin: 0; padding: 16px 16px 32px; font-family: "Noto Sans CJK SC", sans-serif; color: #333; background: #fff; }
h1 { font-size: 22px; line-height: 1.4; margin: 4px 0 8px; }
.meta { color: #999; font-size: 13px; margin-bottom: 12px; }
.sizes { font-size: 13px; color: #999; margin-bottom: 12px; }
.sizes button { border: 1px solid #ddd; background: #fff; color: #666; border-radius: 4px; padding: 2px 10px; margin-left: 4px; }
.sizes button.on { border-color: #f5a623; color: #f5a623; }
img.cover { width: 100%; border-radius: 6px; margin: 4px 0 12px; }
.content p { line-height: 1.8; margin: 0 0 12px; text-indent: 2em; }
body.ff12 .content p { font-size: 15px; }
body.ff14 .content p { font-size: 17px; }
body.ff16 .content p { font-size: 20px; }
h2 { font-size: 17px; border-left: 3px solid #f5a623; padding-left: 8px; margin-top: 24px; }
ul.related { list-style: none; padding: 0; margin: 0; }
ul.related li { border-bottom: 1px solid #eee; padding: 10px 0; }
ul.related a { color: #333; text-decoration: none; }
)";

// Sets the reading size the app asks for and marks its button.
constexpr const char* kScript = R"(
function changeFrontSize(button, size) {
  document.body.className = size;
  ['btnsmall', 'btnmiddl', 'btnbig'].forEach(function (id) {
    var b = document.getElementById(id);
    if (b) b.className = (b === button) ? 'on' : '';
  });
}
)";

// Opens the document up to the end of the head; the title is escaped here, so callers pass raw
// text and write the body and the closing tags themselves.
std::string head(const std::string& title) {
    return "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" +
           escaped(title) + "</title><style>" + kStyle + "</style><script>" + kScript + "</script></head>\n";
}

}  // namespace

std::optional<std::string> articlePage(const SampleWorld& world, int32_t aid) {
    const PBArticle* article = world.article(aid);
    if (!article) return std::nullopt;
    std::ostringstream page;
    // The body starts as ff14 with the middle button already marked on, so the first view agrees
    // with the middle size; the hidden aid input carries the id as a plain number.
    page << head(article->title()) << "<body class=\"ff14\">\n"
         << "<input type=\"hidden\" id=\"aid\" value=\"" << aid << "\">\n"
         << "<h1>" << escaped(article->title()) << "</h1>\n"
         << "<div class=\"meta\">" << escaped(article->author()) << " · "
         << SampleWorld::localTimeText(article->time(), "%Y-%m-%d %H:%M") << " · 阅读 " << article->readnum()
         << "</div>\n"
         << "<div class=\"sizes\">字号"
         << "<button id=\"btnsmall\" onclick=\"changeFrontSize(this, 'ff12')\">小</button>"
         << "<button id=\"btnmiddl\" class=\"on\" onclick=\"changeFrontSize(this, 'ff14')\">中</button>"
         << "<button id=\"btnbig\" onclick=\"changeFrontSize(this, 'ff16')\">大</button></div>\n"
         << "<img class=\"cover\" src=\"" << escaped(article->coverurl1()) << "\" alt=\"\">\n"
         << "<div class=\"content\">\n";
    // Paragraphs come from articleBody: the abstract first, then the article's own body or,
    // lacking one, a body shared by one of its channels.
    for (const auto& paragraph : world.articleBody(aid)) page << "<p>" << escaped(paragraph) << "</p>\n";
    page << "</div>\n<h2>相关阅读</h2>\n<ul class=\"related\">\n";
    // Related articles share this article's first channel; an article without channels gets an
    // empty list. They appear in the order world.articles() gives.
    const auto& channels = world.channelsOf(aid);
    int shown = 0;
    for (const auto& other : world.articles()) {
        if (shown >= kRelatedArticles) break;
        if (other.id_p() == aid) continue;
        const auto& otherChannels = world.channelsOf(other.id_p());
        // Only first channels are compared: with channels [3, 5], an article with [3] is related,
        // one with [5, 3] is not.
        const bool related = !channels.empty() && !otherChannels.empty() && otherChannels[0] == channels[0];
        if (!related) continue;
        page << "<li><a href=\"" << escaped(other.url()) << "\">" << escaped(other.title()) << "</a></li>\n";
        ++shown;
    }
    page << "</ul>\n</body></html>\n";
    return page.str();
}

std::optional<std::string> contentPage(const SampleWorld& world, const std::string& name) {
    const ContentPage* content = world.page(name);
    if (!content) return std::nullopt;
    std::ostringstream page;
    page << head(content->title) << "<body class=\"ff14\">\n<h1>" << escaped(content->title)
         << "</h1>\n<div class=\"content\">\n";
    for (const auto& paragraph : content->paragraphs) page << "<p>" << escaped(paragraph) << "</p>\n";
    page << "</div>\n</body></html>\n";
    return page.str();
}

}  // namespace sample
