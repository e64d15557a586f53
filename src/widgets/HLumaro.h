#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/gfx/ImageLoader.h"
#include "platform/ui/Image.h"

namespace tvk {

// The front of the image download and cache service: one shared memory and disk cache keyed by
// address text.
class HLumaro {
  public:
    using Completion = std::function<void(std::optional<ui::Image>)>;

    static void storeImage(const ui::Image& image, const std::string& key);
    // The image at an address, from the cache or downloaded; the completion runs later on the main
    // thread with the image, or nothing when it could not be had. side: the shorter side, in pixels, the
    // screen shows it at, at its largest.
    static void getImageWithURL(const std::string& url, Completion completion,
                                int side = gfx::ImageLoader::kShownSide);
};

}  // namespace tvk
