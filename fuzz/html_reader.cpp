// The HTML reader: server texts (requirements, introductions, messages) become styled text.
#include "fuzz/FuzzTarget.h"
#include "platform/gfx/HTMLReader.h"

// Seeds mix paragraphs and line breaks, inline bold and coloured fonts, lists, tables, script,
// style and image tags, and named and numeric character entities.
std::vector<base::Bytes> fuzz::seeds() {
    return {
        "<p>first</p><p>second</p>",
        "一行</br><br>二行",
        "<div>block <b>bold</b> <font color=\"#FF8000\">orange</font></div>tail",
        "<ul><li>one<li>two</ul><table><tr><td>cell</td></tr></table>",
        "<h1>title</h1><script>x()</script><style>p{}</style><img src=a.png>text",
        "<font color=red><strong>red</strong></font>&amp;&#x4E00;&lt;",
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Default options; the styled result is dropped, as only the reading is exercised.
    gfx::attributedStringFromHTML(fuzz::bytesOf(data, size), gfx::HTMLReaderOptions{});
    return 0;
}
