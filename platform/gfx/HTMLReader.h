#pragma once

#include <string>

#include "platform/gfx/AttributedString.h"

namespace gfx {

struct HTMLReaderOptions {
    double defaultFontSize = 12;
    Color defaultTextColor = Color::black();
    double lineHeightMultiple = 0;  // 0: natural
};

// Styled text from HTML: paragraphs and blocks on their own lines, <br> (and the stray "</br>")
// as a line break, <b>/<strong> bold, <font color> colours, white space collapsed. Scripts, styles
// and images are dropped: nothing runs and nothing is fetched.
AttributedString attributedStringFromHTML(const std::string& html, const HTMLReaderOptions& options);

}  // namespace gfx
