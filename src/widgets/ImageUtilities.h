#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/ui/Image.h"

namespace tvk {

// A photo redrawn upright (orientation up); an upright image comes back unchanged.
ui::Image fixOrientation(const ui::Image& image);
// The image fitted, centred and with its aspect kept, into a transparent canvas of the size at scale 1.
ui::Image scaleToSize(const ui::Image& image, gfx::Size size);

}  // namespace tvk
