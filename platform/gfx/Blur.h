#pragma once

#include <optional>

#include "platform/gfx/Color.h"
#include "platform/gfx/Image.h"

namespace gfx {

// The side in pixels of the box that three passes of approximate a Gaussian of the radius (in
// pixels): floor(r · 3 · √(2π) / 4 + 0.5), made odd.
int blurBoxSize(double pixelRadius);

// The image-effects look: the picture blurred with a radius in points (times the image's scale),
// its saturation scaled by the factor (Rec. 709 weights, 1 leaves it), laid over the original and
// covered with the tint. Returns the upright result at the image's scale.
Image applyBlur(const Image& image, double radius, std::optional<Color> tint, double saturationDeltaFactor);

}  // namespace gfx
