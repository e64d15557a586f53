/*
 * Shrinks a picture by averaging factorX × factorY blocks as its pixels arrive. add and addRGBA
 * fold premultiplied alpha, red, green and blue into per-output-pixel sums, and flush turns one
 * row of sums into rounded means in out_ and zeroes them. With rowsInOrder only one band of sums
 * is kept, and sumsOf flushes it when a pixel of another band arrives. Otherwise every row's sums
 * wait for finish, which flushes them, frees the sums and returns the image.
 */
#include "platform/gfx/ImageReduction.h"

#include <algorithm>

namespace gfx {

unsigned ReducedPicture::factorFor(uint32_t width, uint32_t height, unsigned minSide, unsigned longestSide) {
    // A zero side is taken as 1, so the divisions below never divide by zero.
    minSide = std::max(minSide, 1u), longestSide = std::max(longestSide, 1u);
    const unsigned factor =
        std::max({1u, std::min(width, height) / minSide, std::max(width, height) / longestSide});
    return std::min(factor, kLargestFactor);
}

ReducedPicture::ReducedPicture(uint32_t width, uint32_t height, unsigned factorX, unsigned factorY,
                               bool rowsInOrder)
    : width_(width),
      height_(height),
      factorX_(std::clamp(factorX, 1u, kLargestFactor)),
      factorY_(std::clamp(factorY, 1u, kLargestFactor)),
      rowsInOrder_(rowsInOrder),
      outWidth_((width + factorX_ - 1) / factorX_),
      outHeight_((height + factorY_ - 1) / factorY_),
      sums_(size_t(outWidth_) * 4 * (rowsInOrder ? 1 : outHeight_), 0),
      out_(int(outWidth_), int(outHeight_)) {}

uint32_t* ReducedPicture::sumsOf(uint32_t outY) {
    if (!rowsInOrder_) return &sums_[size_t(outY) * outWidth_ * 4];
    if (outY != band_) {
        flush(band_);
        band_ = outY;
    }
    return sums_.data();
}

void ReducedPicture::add(uint32_t x, uint32_t y, uint32_t pixel) {
    if (x >= width_ || y >= height_ || pixel == 0) return;
    uint32_t* sum = sumsOf(y / factorY_) + size_t(x / factorX_) * 4;
    sum[0] += pixel >> 24, sum[1] += (pixel >> 16) & 0xFF, sum[2] += (pixel >> 8) & 0xFF,
        sum[3] += pixel & 0xFF;
}

void ReducedPicture::addRGBA(uint32_t y, uint32_t x, uint32_t step, const uint8_t* rgba, size_t count) {
    if (y >= height_) return;
    uint32_t* sums = sumsOf(y / factorY_);
    for (size_t i = 0; i < count && x < width_; ++i, x += step, rgba += 4) {
        const uint32_t a = rgba[3];
        if (a == 0) continue;
        uint32_t* sum = sums + size_t(x / factorX_) * 4;
        sum[0] += a;
        // Straight colour is premultiplied with rounding: red 200 at alpha 128 adds (25600 + 127)
        // / 255 = 100.
        sum[1] += (rgba[0] * a + 127) / 255, sum[2] += (rgba[1] * a + 127) / 255,
            sum[3] += (rgba[2] * a + 127) / 255;
    }
}

void ReducedPicture::flush(uint32_t outY) {
    if (outY >= outHeight_) return;
    uint32_t* sums = rowsInOrder_ ? sums_.data() : &sums_[size_t(outY) * outWidth_ * 4];
    uint32_t* dst = out_.mutablePixels() + size_t(outY) * outWidth_;
    // Edge blocks average only the pixels that exist: with width 10 and factor 4, column 2 covers
    // 2 columns. Pixels never added stay zero and pull the mean toward transparent.
    const uint32_t rows = std::min(factorY_, height_ - outY * factorY_);
    for (uint32_t x = 0; x < outWidth_; ++x) {
        uint32_t* sum = sums + size_t(x) * 4;
        const uint64_t count = uint64_t(std::min(factorX_, width_ - x * factorX_)) * rows;
        auto mean = [count](uint32_t s) { return uint32_t((s + count / 2) / count); };
        dst[x] = mean(sum[0]) << 24 | mean(sum[1]) << 16 | mean(sum[2]) << 8 | mean(sum[3]);
        std::fill_n(sum, 4, 0u);
    }
}

Image ReducedPicture::finish(double scale, ImageOrientation orientation) {
    if (rowsInOrder_) {
        flush(band_);
    } else {
        for (uint32_t y = 0; y < outHeight_; ++y) flush(y);
    }
    sums_ = {};
    return out_.withScale(scale).withOrientation(orientation);
}

}  // namespace gfx
