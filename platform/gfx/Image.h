#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"

namespace gfx {

// The largest picture file the app reads, from the photo folder or the network: a photo is never larger.
inline constexpr size_t kMaxPictureBytes = 64u << 20;

// How the stored pixels must be turned to show upright, as EXIF orientations 1..8 say.
enum class ImageOrientation { Up, Down, Left, Right, UpMirrored, DownMirrored, LeftMirrored, RightMirrored };

// Large pixel buffers are mapped from the system on their own, so freeing one hands its memory back
// instead of leaving a hole in the heap that later, smaller blocks pin.
struct PixelsFree {
    size_t mappedBytes = 0;  // 0: from the heap
    void operator()(uint32_t* data) const;
};

// Pixels as premultiplied ARGB in native-endian 32-bit words (Cairo's ARGB32), rows without padding,
// with the scale (pixels per point) and the orientation they are shown with. Copies share the
// pixels until one of them writes.
class Image {
  public:
    Image() = default;
    // Transparent pixels.
    Image(int pixelWidth, int pixelHeight, double scale = 1,
          ImageOrientation orientation = ImageOrientation::Up);
    // Pixels left as they come, for a drawing that writes every one of them before they are read.
    static Image unfilled(int pixelWidth, int pixelHeight, double scale = 1,
                          ImageOrientation orientation = ImageOrientation::Up);

    // A 1 × 1 image of the colour.
    static Image withColor(Color color);

    bool isNull() const { return width_ <= 0 || height_ <= 0; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    double scale() const { return scale_; }
    ImageOrientation orientation() const { return orientation_; }
    // In points, as shown: width and height swap for the four left and right orientations.
    Size size() const;

    Image withScale(double scale) const;
    Image withOrientation(ImageOrientation orientation) const;

    const uint32_t* pixels() const { return pixels_ ? pixels_->data.get() : nullptr; }
    uint32_t* mutablePixels();
    int stride() const { return width_ * 4; }
    bool sharesPixelsWith(const Image& other) const { return pixels_ && pixels_ == other.pixels_; }

    // A copy worked out from this picture that a drawing needs again on every frame (a reduction the
    // drawing library can take): made by `make` once, then kept with the pixels for every image that
    // shares them and shows them at the same orientation and scale, until they are written or freed.
    // One such copy is kept per pixels.
    Image keptCopy(const std::function<Image()>& make) const;

    // Straight colour of a stored pixel (orientation not applied); clear outside the image.
    Color pixelAt(int x, int y) const;
    void setPixel(int x, int y, Color color);
    bool hasAlpha() const;

    // The storage copies share.
    struct KeptCopy;
    struct Pixels {
        std::unique_ptr<uint32_t[], PixelsFree> data;
        size_t count = 0;
        std::shared_ptr<const KeptCopy> kept;  // see keptCopy()
    };

  private:
    struct Unfilled {};
    Image(Unfilled, int pixelWidth, int pixelHeight, double scale, ImageOrientation orientation);

    int width_ = 0;
    int height_ = 0;
    double scale_ = 1;
    ImageOrientation orientation_ = ImageOrientation::Up;
    std::shared_ptr<Pixels> pixels_;
};

uint32_t premultipliedPixel(Color color);
Color colorFromPixel(uint32_t pixel);

// The image redrawn upright with orientation Up; an Up image comes back as it is.
Image fixOrientation(const Image& image);
// The pixels inside a pixel rectangle of the stored image (cut to the image; null when outside).
Image crop(const Image& image, const Rect& pixelRect);
// Fitted into a transparent canvas of the size at scale 1, centred, aspect kept.
Image scaleToSize(const Image& image, Size size);
// Resampled to exactly the pixel size, for thumbnails and the blur's working copy.
Image resize(const Image& image, int pixelWidth, int pixelHeight);

}  // namespace gfx
