#pragma once

#include <optional>

#include "platform/ui/Label.h"

namespace tvk {

// Resizes the label to its text wrapped at `width` (the current frame width when 0 or less), keeping
// its origin; the height is at least `minHeight` when given. A height constraint of the label follows.
// A label without text is left alone.
void mx_sizeToFitWithTextWidth(ui::Label& label, double width,
                               std::optional<double> minHeight = std::nullopt);

}  // namespace tvk
