/*
 * Pixel probes for rendering tests: read a colour at a point, compare colours within a tolerance,
 * test darkness, and find the box of the pixels a predicate picks. Each converts points to pixels
 * by the image's scale, so a check can be written in points whatever the scale.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

namespace testsupport {

// The pixel under a point (in points) of a drawn image.
inline gfx::Color at(const gfx::Image& image, double x, double y) {
    // Truncates, so at scale 2 the point (10.7, 3) reads pixel (21, 6).
    return image.pixelAt(int(x * image.scale()), int(y * image.scale()));
}

// Each channel, alpha included, must differ by strictly less than the tolerance, which by default
// is 3/255.
inline bool sameColor(gfx::Color actual, gfx::Color expected, double tolerance = 3.0 / 255) {
    return std::abs(actual.r - expected.r) < tolerance && std::abs(actual.g - expected.g) < tolerance &&
           std::abs(actual.b - expected.b) < tolerance && std::abs(actual.a - expected.a) < tolerance;
}

inline void expectColor(gfx::Color actual, gfx::Color expected, const char* where) {
    EXPECT_TRUE(sameColor(actual, expected))
        << where << ": " << actual.description() << " expected " << expected.description();
}

// A dark colour must also be more than half opaque, so a transparent black pixel does not count.
inline bool isDark(gfx::Color c) { return c.a > 0.5 && c.r < 0.5 && c.g < 0.5 && c.b < 0.5; }

// Bounds in points of the pixels the predicate picks inside an area (the whole image when none), or nothing.
inline std::optional<gfx::Rect> inkBounds(const gfx::Image& image,
                                          const std::function<bool(gfx::Color)>& pick,
                                          std::optional<gfx::Rect> area = std::nullopt) {
    const double s = image.scale();
    int px0 = 0, py0 = 0, px1 = image.pixelWidth(), py1 = image.pixelHeight();
    if (area) {
        // The area's minimum edge is truncated and its maximum is rounded up, both clamped to the
        // image. At scale 2, x from 1.2 to 3.3 scans pixels 2 to 6, since ceil(6.6) is 7 and the
        // end is exclusive.
        px0 = std::max(0, int(area->minX() * s)), py0 = std::max(0, int(area->minY() * s));
        px1 = std::min(px1, int(std::ceil(area->maxX() * s))),
        py1 = std::min(py1, int(std::ceil(area->maxY() * s)));
    }
    // x1 stays at -1 until some pixel matches, which is what the nullopt check relies on.
    double x0 = 1e9, y0 = 1e9, x1 = -1, y1 = -1;
    for (int y = py0; y < py1; ++y) {
        for (int x = px0; x < px1; ++x) {
            if (!pick(image.pixelAt(x, y))) continue;
            // Pixel x covers [x/s, (x+1)/s) in points, so pixel 5 alone at scale 2 gives 2.5 to
            // 3.0.
            x0 = std::min(x0, x / s), x1 = std::max(x1, (x + 1) / s);
            y0 = std::min(y0, y / s), y1 = std::max(y1, (y + 1) / s);
        }
    }
    if (x1 < 0) return std::nullopt;
    return gfx::Rect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace testsupport
