/*
 * Fits the screen's picture into a window with its proportions kept.
 */
#include "platform/host/Picture.h"

#include <algorithm>
#include <cmath>

namespace host {

gfx::Rect pictureRect(const gfx::Size& points, const gfx::Size& window) {
    if (points.isEmpty() || window.isEmpty()) return {0, 0, window.width, window.height};
    // Points 390×844 in a 1000×1000 window: scale is min(2.56, 1.18), giving a 462×1000 picture at
    // x 269, y 0.
    const double scale = std::min(window.width / points.width, window.height / points.height);
    const double width = std::round(points.width * scale);
    const double height = std::round(points.height * scale);
    return {std::floor((window.width - width) / 2), std::floor((window.height - height) / 2), width, height};
}

}  // namespace host
