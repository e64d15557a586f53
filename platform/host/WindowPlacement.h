#pragma once

#include "platform/gfx/Geometry.h"

namespace host {

// Room above the window for the window manager's title bar.
constexpr double kTitleBarHeight = 40;

struct WindowPlacement {
    // Pixels per point.
    double scale = 1;
    // The window's inside, in the display's pixels, on whole pixels.
    gfx::Rect frame;
    // The scale asked for did not fit.
    bool lowered = false;
};

// Where a window showing `points` opens on a display whose usable area (less its panels and docks) is
// `usable`: at `asked` pixels per point, or as large as fits up to the drawing's own 2 when none is
// asked (0). A scale that does not fit, title bar included, is lowered to the largest in hundredths that
// does; the window is centred in the area, wholly inside it.
WindowPlacement placeWindow(const gfx::Size& points, double asked, const gfx::Rect& usable);

}  // namespace host
