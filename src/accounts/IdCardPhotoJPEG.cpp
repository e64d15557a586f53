#include "accounts/IdCardPhotoJPEG.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/ImageCodec.h"

namespace tvk {
namespace {

constexpr double kJPEGQuality = 0.6;
// Each try aims a little below the bound, as the bytes do not shrink exactly with the pixels.
constexpr double kAimBelow = 0.9;
constexpr int kTries = 6;

gfx::Image scaled(const gfx::Image& image, double factor) {
    return gfx::resize(image, std::max(1, static_cast<int>(image.pixelWidth() * factor)),
                       std::max(1, static_cast<int>(image.pixelHeight() * factor)));
}

}  // namespace

std::optional<base::Bytes> idCardPhotoJPEG(const gfx::Image& photo, size_t largestBytes) {
    if (photo.isNull()) return std::nullopt;
    gfx::Image image = gfx::fixOrientation(photo);
    for (int i = 0; i < kTries; ++i) {
        auto jpeg = gfx::encodeJPEG(image, kJPEGQuality);
        if (!jpeg) return std::nullopt;
        if (jpeg->size() <= largestBytes) return jpeg;
        image = scaled(image, std::sqrt(static_cast<double>(largestBytes) / jpeg->size()) * kAimBelow);
    }
    return std::nullopt;
}

}  // namespace tvk
