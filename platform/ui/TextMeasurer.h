#pragma once

#include <functional>

#include "platform/gfx/AttributedString.h"
#include "platform/gfx/Geometry.h"

namespace ui {

// Measures styled text laid out at most maxWidth wide (0: unbounded) in at most numberOfLines lines
// (0: any). The graphics layer installs its text layout; until then a plain estimate serves: half the
// font size per ASCII character, the whole size per other character, 1.2 × the size per line.
using TextMeasurer =
    std::function<gfx::Size(const gfx::AttributedString& text, double maxWidth, int numberOfLines)>;

void setTextMeasurer(TextMeasurer measurer);
gfx::Size measureText(const gfx::AttributedString& text, double maxWidth, int numberOfLines);

}  // namespace ui
