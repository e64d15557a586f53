#pragma once

#include "platform/gfx/Geometry.h"

namespace host {

// Where the screen's picture sits in a window of `window` size (in the window's own units): as large as
// fits with its proportions kept, centred, on whole units. The window draws it there and maps the
// pointer back through it, so a window resized by its manager still takes clicks where it shows them.
gfx::Rect pictureRect(const gfx::Size& points, const gfx::Size& window);

}  // namespace host
