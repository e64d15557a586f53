#pragma once

#include "platform/gfx/Image.h"

namespace gfx {

// An upright picture enlarged to a pixel size, as drawing it scaled would filter it. The same picture
// drawn at the same size again (a placeholder in every row, a cover on every frame) is filtered once: a
// few recent copies are kept, with the small pictures they come from, so no one can write to those
// pixels meanwhile. Null when the picture or the copy is too large to keep, or the size is not larger.
Image filteredCopy(const Image& upright, int pixelWidth, int pixelHeight);

}  // namespace gfx
