#pragma once

#include <cstddef>

#include "platform/ui/TextField.h"

namespace tvk {

// A clear left view as wide as the margin, always shown.
void setLeftMargin(ui::TextField& field, double margin);

// Cuts the text to `length` UTF-16 units, never inside a composed character (an emoji with its
// modifiers stays whole, so the result may hold a few more units). Nothing happens while the field
// holds composing input.
void limitedLength(ui::TextField& field, size_t length);

}  // namespace tvk
