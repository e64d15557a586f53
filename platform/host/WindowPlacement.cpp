#include "platform/host/WindowPlacement.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {

// The picture is drawn at @2x: an unasked window is never larger.
constexpr double kLargestFittedScale = 2;

}  // namespace

WindowPlacement placeWindow(const gfx::Size& points, double asked, const gfx::Rect& usable) {
    WindowPlacement place;
    if (points.isEmpty()) return place;
    const double fits =
        std::min(usable.width() / points.width, (usable.height() - kTitleBarHeight) / points.height);
    // Hundredths, rounded down: the window's size rounded to whole pixels still fits.
    const double fitted = std::max(std::floor(fits * 100) / 100, 0.01);
    if (asked <= 0) {
        place.scale = std::min(fitted, kLargestFittedScale);
    } else if (std::round(points.width * asked) > usable.width() ||
               std::round(points.height * asked) + kTitleBarHeight > usable.height()) {
        place.scale = fitted;
        place.lowered = true;
    } else {
        place.scale = asked;
    }
    const double width = std::round(points.width * place.scale);
    const double height = std::round(points.height * place.scale);
    const double x = usable.minX() + std::floor((usable.width() - width) / 2);
    const double y =
        usable.minY() + kTitleBarHeight + std::floor((usable.height() - kTitleBarHeight - height) / 2);
    place.frame = {x, std::max(y, usable.minY()), width, height};
    return place;
}

}  // namespace host
