/*
 * Implements the pixel storage that Image copies share, together with the free functions that
 * convert, reorient, crop and resample pictures. newPixels hands out a buffer in a shared_ptr
 * whose deleter, release, parks large buffers in a process-wide list of three spares for the next
 * request of the same pixel count. Smaller buffers are freed through PixelsFree, to the heap or to
 * the system. Writers go through mutablePixels, which copies a shared buffer first and otherwise
 * drops the derived copy that keptCopy stores with the buffer; kept copies are guarded by one
 * process-wide mutex. The resampling functions draw through Canvas.
 */
#include "platform/gfx/Image.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <new>

#include "platform/gfx/Canvas.h"

namespace gfx {
namespace {

// These four orientations turn the picture a quarter turn, so its shown width is its stored
// height.
bool swapsSides(ImageOrientation o) {
    return o == ImageOrientation::Left || o == ImageOrientation::Right ||
           o == ImageOrientation::LeftMirrored || o == ImageOrientation::RightMirrored;
}

// Clamps to 0..1 and rounds to the nearest of 0..255: 0.5 gives lround(127.5) = 128.
uint8_t toByte(double c) { return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0, 1.0) * 255)); }

// Whole-screen pictures come and go every frame: a few large buffers are kept for the next picture
// of the same size, so their memory is neither handed back to the system nor faulted in again.
constexpr size_t kKeptFromPixels = 256 * 1024;
constexpr size_t kKeptBuffers = 3;

struct SpareBuffers {
    std::mutex mutex;
    // Oldest first: release evicts from the front when the list is full.
    std::vector<Image::Pixels> kept;
};

// Never destroyed: pictures may still be released while the process exits.
SpareBuffers& spares() {
    static auto* buffers = new SpareBuffers;
    return *buffers;
}

// The shared_ptr deleter, run when the last Image sharing the buffer goes.
void release(Image::Pixels* pixels) {
    // The kept copy is dropped first, so a reused buffer never returns a copy made from other
    // pixels.
    pixels->kept.reset();
    if (pixels->count >= kKeptFromPixels) {
        auto& s = spares();
        std::lock_guard lock(s.mutex);
        if (s.kept.size() == kKeptBuffers) s.kept.erase(s.kept.begin());
        s.kept.push_back(std::move(*pixels));
    }
    // A spared buffer's storage has been moved out, so this frees only the record; for a small
    // buffer it frees the record and its storage.
    delete pixels;
}

// Pictures come and go with their screens while small blocks stay: from the heap, a freed picture left
// a hole the allocator kept, and the heap grew from screen to screen. A whole-screen buffer faulted in
// page by page also cost its first drawing a trap per page, most of a millisecond: the kernel maps the
// pages in one call instead.
constexpr size_t kMappedFromBytes = 128 * 1024;

// Below 128 KiB the storage comes from new[]; 100 × 100 pixels is 40,000 bytes. Larger buffers,
// such as 256 × 256 pixels (256 KiB), are anonymous private mappings made with MAP_POPULATE. Their
// length goes into free, so PixelsFree unmaps exactly that much. A failed mapping throws
// std::bad_alloc, as new[] would.
uint32_t* allocatePixels(size_t count, PixelsFree* free) {
    const size_t bytes = count * sizeof(uint32_t);
    if (bytes < kMappedFromBytes) return new uint32_t[count];
    void* start =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (start == MAP_FAILED) throw std::bad_alloc();
    free->mappedBytes = bytes;
    return static_cast<uint32_t*>(start);
}

// Pixels whose values are left as they come.
std::shared_ptr<Image::Pixels> newPixels(size_t count) {
    // The unique_ptr frees the record if allocation throws.
    auto pixels = std::make_unique<Image::Pixels>();
    // Only large sizes are looked up, and only an exact pixel count is reused. The buffer taken
    // leaves the list under the lock, so no two pictures get it.
    if (count >= kKeptFromPixels) {
        auto& s = spares();
        std::lock_guard lock(s.mutex);
        auto it = std::find_if(s.kept.begin(), s.kept.end(), [&](const auto& p) { return p.count == count; });
        if (it != s.kept.end()) {
            *pixels = std::move(*it);
            s.kept.erase(it);
        }
    }
    // No spare fitted, so a fresh buffer is made and recorded with its count.
    if (!pixels->data) {
        PixelsFree free;
        uint32_t* data = allocatePixels(count, &free);
        pixels->data = std::unique_ptr<uint32_t[], PixelsFree>(data, free);
        pixels->count = count;
    }
    // From here on it is release, not delete, that runs when the last copy goes.
    return std::shared_ptr<Image::Pixels>(pixels.release(), release);
}

// Guards the kept copies of all pixels: they are few, and made rarely.
std::mutex& keptCopyMutex() {
    // Leaked like the spares, so images released during exit can still lock it.
    static auto* mutex = new std::mutex;
    return *mutex;
}

}  // namespace

// Records the orientation and scale the copy was made for; keptCopy hands it only to images
// showing the pixels the same way.
struct Image::KeptCopy {
    ImageOrientation orientation;
    double scale;
    Image copy;
};

// mappedBytes tells the two origins apart: 0 means new[], and any other value is the exact mapping
// length.
void PixelsFree::operator()(uint32_t* data) const {
    if (mappedBytes == 0) {
        delete[] data;
    } else {
        ::munmap(data, mappedBytes);
    }
}

// Alpha, clamped to 0..1, goes in the top byte, with each colour channel multiplied by it below;
// red at alpha 0.5 packs as 0x80800000.
uint32_t premultipliedPixel(Color c) {
    const double a = std::clamp(c.a, 0.0, 1.0);
    return uint32_t{toByte(a)} << 24 | uint32_t{toByte(c.r * a)} << 16 | uint32_t{toByte(c.g * a)} << 8 |
           uint32_t{toByte(c.b * a)};
}

// Undoes the premultiplication by dividing each channel byte by the alpha byte, so 0x80800000
// gives red 1 at alpha 128/255. A zero alpha has lost its colour, so it reads as clear; min caps
// channel bytes stored above their alpha.
Color colorFromPixel(uint32_t p) {
    const double a = (p >> 24) & 0xFF;
    if (a == 0) return Color::clear();
    auto channel = [a](uint32_t v) { return std::min(1.0, v / a); };
    return {channel((p >> 16) & 0xFF), channel((p >> 8) & 0xFF), channel(p & 0xFF), a / 255};
}

// Negative sizes clamp to 0, and a scale that is not positive becomes 1. If either side is 0, both
// become 0 and no buffer is made, so a null image never holds pixels.
Image::Image(Unfilled, int pixelWidth, int pixelHeight, double scale, ImageOrientation orientation)
    : width_(std::max(0, pixelWidth)),
      height_(std::max(0, pixelHeight)),
      scale_(scale > 0 ? scale : 1),
      orientation_(orientation) {
    if (width_ > 0 && height_ > 0) {
        pixels_ = newPixels(static_cast<size_t>(width_) * height_);
    } else {
        width_ = height_ = 0;
    }
}

Image::Image(int pixelWidth, int pixelHeight, double scale, ImageOrientation orientation)
    : Image(Unfilled{}, pixelWidth, pixelHeight, scale, orientation) {
    // Zero words are transparent in premultiplied ARGB.
    if (pixels_) std::fill_n(pixels_->data.get(), pixels_->count, 0u);
}

Image Image::unfilled(int pixelWidth, int pixelHeight, double scale, ImageOrientation orientation) {
    return Image(Unfilled{}, pixelWidth, pixelHeight, scale, orientation);
}

Image Image::withColor(Color color) {
    Image image(1, 1);
    image.setPixel(0, 0, color);
    return image;
}

// For example, 300 × 200 pixels at scale 2 shown Right is 100 × 150 points.
Size Image::size() const {
    const double w = width_ / scale_, h = height_ / scale_;
    return swapsSides(orientation_) ? Size{h, w} : Size{w, h};
}

// Shares the pixels. A scale that is not positive is ignored and the old one kept.
Image Image::withScale(double scale) const {
    Image copy = *this;
    if (scale > 0) copy.scale_ = scale;
    return copy;
}

Image Image::withOrientation(ImageOrientation orientation) const {
    Image copy = *this;
    copy.orientation_ = orientation;
    return copy;
}

// A shared buffer is copied first, so the other images keep the old pixels and the kept copy that
// still matches them; the new buffer starts with none. A sole owner drops its kept copy under the
// lock, since the caller is about to change the pixels that copy came from. A null image gives
// null.
uint32_t* Image::mutablePixels() {
    if (!pixels_) return nullptr;
    if (pixels_.use_count() > 1) {
        auto own = newPixels(pixels_->count);
        std::copy_n(pixels_->data.get(), pixels_->count, own->data.get());
        pixels_ = std::move(own);
    } else {
        std::lock_guard lock(keptCopyMutex());
        pixels_->kept.reset();
    }
    return pixels_->data.get();
}

Image Image::keptCopy(const std::function<Image()>& make) const {
    // A null image has no buffer to keep a copy with, so make runs on every call.
    if (!pixels_) return make();
    {
        std::lock_guard lock(keptCopyMutex());
        const auto& kept = pixels_->kept;
        if (kept && kept->orientation == orientation_ && kept->scale == scale_) return kept->copy;
    }
    // make runs without the lock, so two threads that miss at once may both make a copy, and the
    // later store wins. There is one slot per buffer, so alternating scales or orientations
    // remakes the copy at each switch.
    Image copy = make();
    std::lock_guard lock(keptCopyMutex());
    pixels_->kept = std::make_shared<const KeptCopy>(KeptCopy{orientation_, scale_, copy});
    return copy;
}

Color Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    // The index is computed in size_t so that large images do not overflow int.
    return colorFromPixel(pixels_->data[static_cast<size_t>(y) * width_ + x]);
}

void Image::setPixel(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Each call goes through mutablePixels, so the first write to shared pixels unshares them and
    // any write drops the kept copy.
    mutablePixels()[static_cast<size_t>(y) * width_ + x] = premultipliedPixel(color);
}

bool Image::hasAlpha() const {
    if (!pixels_) return false;
    const uint32_t* p = pixels_->data.get();
    // Any pixel not fully opaque counts; a null image has none.
    return std::any_of(p, p + pixels_->count, [](uint32_t pixel) { return (pixel >> 24) != 0xFF; });
}

Image fixOrientation(const Image& image) {
    using O = ImageOrientation;
    const O o = image.orientation();
    if (o == O::Up || image.isNull()) return image;
    const int w = image.pixelWidth(), h = image.pixelHeight();
    const bool swap = swapsSides(o);
    // Sideways orientations swap the sides. The result is Up, the default, at the source scale;
    // leaving it unfilled works because the loop writes every pixel.
    Image out = Image::unfilled(swap ? h : w, swap ? w : h, image.scale());
    const uint32_t* src = image.pixels();
    uint32_t* dst = out.mutablePixels();
    const int ow = out.pixelWidth(), oh = out.pixelHeight();
    for (int y = 0; y < oh; ++y) {
        for (int x = 0; x < ow; ++x) {
            // The stored pixel that shows at (x, y) once upright.
            int sx = x, sy = y;
            // Traced for Right with w = 3 and h = 2: the output is 2 × 3, and its pixel (0, 0)
            // reads stored pixel (0, 1).
            switch (o) {
                case O::Up:
                    break;
                case O::UpMirrored:
                    sx = w - 1 - x;
                    break;
                case O::Down:
                    sx = w - 1 - x, sy = h - 1 - y;
                    break;
                case O::DownMirrored:
                    sy = h - 1 - y;
                    break;
                case O::LeftMirrored:
                    sx = y, sy = x;
                    break;
                case O::Right:
                    sx = y, sy = h - 1 - x;
                    break;
                case O::RightMirrored:
                    sx = w - 1 - y, sy = h - 1 - x;
                    break;
                case O::Left:
                    sx = w - 1 - y, sy = x;
                    break;
            }
            dst[static_cast<size_t>(y) * ow + x] = src[static_cast<size_t>(sy) * w + sx];
        }
    }
    return out;
}

Image crop(const Image& image, const Rect& pixelRect) {
    const Rect bounds{0, 0, double(image.pixelWidth()), double(image.pixelHeight())};
    const Rect r = bounds.intersection(pixelRect.standardized());
    // Fractional edges widen outward to whole pixels. On a 4 × 4 image, (1.5, 0, 2, 1) becomes x
    // 1..4 and y 0..1, a 3 × 1 crop.
    const int x0 = static_cast<int>(std::floor(r.minX())), y0 = static_cast<int>(std::floor(r.minY()));
    const int x1 = static_cast<int>(std::ceil(r.maxX())), y1 = static_cast<int>(std::ceil(r.maxY()));
    // No overlap, including a rectangle that only touches the image's edge, gives a null image.
    if (x1 <= x0 || y1 <= y0) return {};
    // Scale and orientation are kept: the rectangle is in stored pixels, before orientation
    // applies.
    Image out = Image::unfilled(x1 - x0, y1 - y0, image.scale(), image.orientation());
    uint32_t* dst = out.mutablePixels();
    for (int y = y0; y < y1; ++y) {
        std::copy_n(image.pixels() + static_cast<size_t>(y) * image.pixelWidth() + x0, x1 - x0,
                    dst + static_cast<size_t>(y - y0) * (x1 - x0));
    }
    return out;
}

Image scaleToSize(const Image& image, Size size) {
    Canvas canvas(size, 1);
    // With nothing to draw, the canvas comes back as it is.
    if (image.isNull() || canvas.pixelWidth() == 0 || canvas.pixelHeight() == 0) return canvas.takeImage();
    const Image upright = fixOrientation(image);
    const float iw = static_cast<float>(upright.pixelWidth()), ih = static_cast<float>(upright.pixelHeight());
    // The smaller of the two ratios fits the whole picture: 400 × 200 into 100 × 100 gives s =
    // 0.25, a 100 × 50 picture at x = 0, y = 25.
    const float s = std::min(static_cast<float>(size.width) / iw, static_cast<float>(size.height) / ih);
    const double w = iw * s, h = ih * s;
    // The centring offsets are truncated toward zero to whole points.
    const double x = std::trunc((size.width - w) / 2), y = std::trunc((size.height - h) / 2);
    canvas.drawImage(upright.withScale(1), {x, y, w, h});
    return canvas.takeImage();
}

Image resize(const Image& image, int pixelWidth, int pixelHeight) {
    if (image.isNull() || pixelWidth <= 0 || pixelHeight <= 0) return {};
    const Image upright = fixOrientation(image);
    Canvas canvas({double(pixelWidth), double(pixelHeight)}, 1);
    // Drawn over the whole canvas, so the aspect ratio is not kept: 400 × 200 resized to 100 × 100
    // squeezes the width.
    canvas.drawImage(upright.withScale(1), {0, 0, double(pixelWidth), double(pixelHeight)});
    // The result carries the source image's scale.
    return canvas.takeImage().withScale(image.scale());
}

}  // namespace gfx
