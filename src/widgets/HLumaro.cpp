/*
 * Stores images into the shared gfx cache, skipping null pixel data, and wraps the shared loader's
 * gfx::Image in a ui::Image for the completion, or passes nullopt when the load fails.
 */
#include "widgets/HLumaro.h"

#include "platform/gfx/ImageCache.h"

namespace tvk {

void HLumaro::storeImage(const ui::Image& image, const std::string& key) {
    if (image.pixels().isNull()) return;
    gfx::ImageCache::shared()->storeImage(image.pixels(), key);
}

void HLumaro::getImageWithURL(const std::string& url, Completion completion, int side) {
    gfx::ImageLoader::shared().loadImage(
        url,
        [completion = std::move(completion)](std::optional<gfx::Image> image) {
            // Without a completion the load still runs and its result is dropped.
            if (!completion) return;
            completion(image ? std::optional<ui::Image>(ui::Image(std::move(*image))) : std::nullopt);
        },
        side);
}

}  // namespace tvk
