#pragma once

#include <string>

#include "platform/gfx/AttributedString.h"
#include "platform/gfx/Geometry.h"

namespace tvk {

// The size a text takes when wrapped to a width (0 or less: no wrapping), estimated line by line over
// as much of it as a label lays out (gfx::textLaidOutWhole): each line's one-line width divided by the
// width gives its rows, and the widest line is capped at the width. The paragraph style's line spacing
// goes between the rows and its paragraph spacing before every later line, as a label draws them. One
// point is added to the height, as labels sized with it expect.
gfx::Size mx_textSizeWithAttributes(const std::string& text, const gfx::TextAttributes& attributes,
                                    double width);

}  // namespace tvk
