/*
 * Thin wrappers that run the platform's pixel operations on a ui::Image's pixels and wrap the
 * result as a new ui::Image.
 */
#include "widgets/ImageUtilities.h"

#include "platform/gfx/Image.h"

namespace tvk {

ui::Image fixOrientation(const ui::Image& image) {
    // An upright image comes back as it is, with no redraw.
    if (image.pixels().orientation() == gfx::ImageOrientation::Up) return image;
    return ui::Image(gfx::fixOrientation(image.pixels()));
}

ui::Image scaleToSize(const ui::Image& image, gfx::Size size) {
    return ui::Image(gfx::scaleToSize(image.pixels(), size));
}

}  // namespace tvk
