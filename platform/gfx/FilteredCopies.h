#pragma once

#include <functional>

#include "platform/gfx/Image.h"

namespace gfx {

// A few recent copies of small pictures at other pixel sizes, so that a picture drawn at the same size
// again (a placeholder in every row, a cover on every frame) is filtered once. They are kept with the
// pictures they come from, so no one can write to those pixels meanwhile.
// The kept copy of the picture at the pixel size, else the one `make` makes, kept from now on; null,
// without calling `make`, when the picture or the copy is too large to keep.
Image filteredCopy(const Image& picture, int pixelWidth, int pixelHeight, const std::function<Image()>& make);

}  // namespace gfx
