#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/Image.h"

namespace gfx {

// A picture reduced while it is decoded (or drawn), so that a large one never lies in memory whole: each
// pixel of the result is the mean of a factorX × factorY block of the picture. Pixels may come in any
// order, as an interlaced picture's passes bring them; one never brought counts as transparent.
class ReducedPicture {
  public:
    // The largest factor of a side: the sums of a block of that many pixels squared still fit 32 bits.
    static constexpr unsigned kLargestFactor = 4096;

    // The largest whole factor that keeps the shorter side at least minSide pixels (or the picture's
    // own), or that brings the longer side below twice longestSide where that takes more.
    static unsigned factorFor(uint32_t width, uint32_t height, unsigned minSide, unsigned longestSide);

    // rowsInOrder: rows come top to bottom, each once, so only the band of rows under way is summed;
    // otherwise every row of the result is summed until the end.
    ReducedPicture(uint32_t width, uint32_t height, unsigned factorX, unsigned factorY, bool rowsInOrder);
    ReducedPicture(uint32_t width, uint32_t height, unsigned factor, bool rowsInOrder)
        : ReducedPicture(width, height, factor, factor, rowsInOrder) {}

    // Adds a premultiplied pixel at (x, y) of the picture; each pixel at most once.
    void add(uint32_t x, uint32_t y, uint32_t premultiplied);
    // Adds count straight RGBA pixels of row y, at columns x, x + step, x + 2 step...
    void addRGBA(uint32_t y, uint32_t x, uint32_t step, const uint8_t* rgba, size_t count);

    // The reduced picture; the sums are gone afterwards.
    Image finish(double scale = 1, ImageOrientation orientation = ImageOrientation::Up);

  private:
    uint32_t* sumsOf(uint32_t outY);
    void flush(uint32_t outY);

    uint32_t width_, height_;
    unsigned factorX_, factorY_;
    bool rowsInOrder_;
    uint32_t outWidth_, outHeight_;
    uint32_t band_ = 0;           // the band under way, when rows come in order
    std::vector<uint32_t> sums_;  // four per pixel of the result: alpha, red, green, blue
    Image out_;
};

}  // namespace gfx
