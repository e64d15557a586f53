#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/AttributedString.h"

namespace gfx {

// UTF-8 text wrapped as a bidirectional isolate (FSI … PDI), so that its own direction and
// controls order only itself: the text around it is drawn as if it were one neutral character.
// Inside, the embeddings, overrides and isolates it leaves open are closed, and a PDI with no
// isolate of its own to close is dropped, as it would end the wrapping isolate early. Its line
// breaks are spaces, as no isolate spans a line: it stays on the line of the text around it.
std::string isolatedText(std::string_view utf8);

// Every line break and separator (LF, CR, CR LF as one, NEL, VT, FF, the line and paragraph
// separators) a space: the text on one line, as a one-line field takes it in.
std::string lineBreaksAsSpaces(std::string_view utf8);

// Embeddings, overrides, isolates and their ends.
bool isDirectionControl(char32_t c);

// What a text of these runs, its isolated ones wrapped, starts with so that its first paragraph
// takes its direction from its own words: Pango takes it from the first letter with a direction,
// inside an isolate too, where the bidirectional algorithm skips isolates. Nothing when no
// isolated run comes before the first such letter of the others; else a left-to-right mark, or a
// right-to-left one when that letter is right to left.
std::string leadingDirectionMark(const std::vector<TextRun>& runs);

}  // namespace gfx
