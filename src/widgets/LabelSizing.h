#pragma once

#include <optional>

#include "platform/gfx/Geometry.h"
#include "platform/ui/Label.h"

namespace tvk {

// Resizes the label to its text wrapped at `width` (the current frame width when 0 or less), keeping
// its origin; the height is at least `minHeight` when given. A height constraint of the label follows.
// A label without text is left alone.
void mx_sizeToFitWithTextWidth(ui::Label& label, double width,
                               std::optional<double> minHeight = std::nullopt);

// Sets the label's line count so that its text, wrapped at `width`, shows from its first line: all of
// it when it fits in `height`, else the lines that fit, the last one cut as the label's line break
// mode says. A label's frame shorter than its text would show the text's middle. Returns the label's
// size at that width.
gfx::Size showLinesThatFit(ui::Label& label, double width, double height);

}  // namespace tvk
