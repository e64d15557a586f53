#include "platform/gfx/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/Canvas.h"

namespace gfx {
namespace {

bool swapsSides(ImageOrientation o) {
    return o == ImageOrientation::Left || o == ImageOrientation::Right ||
           o == ImageOrientation::LeftMirrored || o == ImageOrientation::RightMirrored;
}

uint8_t toByte(double c) { return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0, 1.0) * 255)); }

}  // namespace

uint32_t premultipliedPixel(Color c) {
    const double a = std::clamp(c.a, 0.0, 1.0);
    return uint32_t{toByte(a)} << 24 | uint32_t{toByte(c.r * a)} << 16 | uint32_t{toByte(c.g * a)} << 8 |
           uint32_t{toByte(c.b * a)};
}

Color colorFromPixel(uint32_t p) {
    const double a = (p >> 24) & 0xFF;
    if (a == 0) return Color::clear();
    auto channel = [a](uint32_t v) { return std::min(1.0, v / a); };
    return {channel((p >> 16) & 0xFF), channel((p >> 8) & 0xFF), channel(p & 0xFF), a / 255};
}

Image::Image(int pixelWidth, int pixelHeight, double scale, ImageOrientation orientation)
    : width_(std::max(0, pixelWidth)),
      height_(std::max(0, pixelHeight)),
      scale_(scale > 0 ? scale : 1),
      orientation_(orientation) {
    if (width_ > 0 && height_ > 0) {
        pixels_ = std::make_shared<std::vector<uint32_t>>(static_cast<size_t>(width_) * height_, 0u);
    } else {
        width_ = height_ = 0;
    }
}

Image Image::withColor(Color color) {
    Image image(1, 1);
    image.setPixel(0, 0, color);
    return image;
}

Size Image::size() const {
    const double w = width_ / scale_, h = height_ / scale_;
    return swapsSides(orientation_) ? Size{h, w} : Size{w, h};
}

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

uint32_t* Image::mutablePixels() {
    if (!pixels_) return nullptr;
    if (pixels_.use_count() > 1) pixels_ = std::make_shared<std::vector<uint32_t>>(*pixels_);
    return pixels_->data();
}

Color Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    return colorFromPixel((*pixels_)[static_cast<size_t>(y) * width_ + x]);
}

void Image::setPixel(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    mutablePixels()[static_cast<size_t>(y) * width_ + x] = premultipliedPixel(color);
}

bool Image::hasAlpha() const {
    if (!pixels_) return false;
    return std::any_of(pixels_->begin(), pixels_->end(), [](uint32_t p) { return (p >> 24) != 0xFF; });
}

Image fixOrientation(const Image& image) {
    using O = ImageOrientation;
    const O o = image.orientation();
    if (o == O::Up || image.isNull()) return image;
    const int w = image.pixelWidth(), h = image.pixelHeight();
    const bool swap = swapsSides(o);
    Image out(swap ? h : w, swap ? w : h, image.scale());
    const uint32_t* src = image.pixels();
    uint32_t* dst = out.mutablePixels();
    const int ow = out.pixelWidth(), oh = out.pixelHeight();
    for (int y = 0; y < oh; ++y) {
        for (int x = 0; x < ow; ++x) {
            // The stored pixel that shows at (x, y) once upright.
            int sx = x, sy = y;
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
    const int x0 = static_cast<int>(std::floor(r.minX())), y0 = static_cast<int>(std::floor(r.minY()));
    const int x1 = static_cast<int>(std::ceil(r.maxX())), y1 = static_cast<int>(std::ceil(r.maxY()));
    if (x1 <= x0 || y1 <= y0) return {};
    Image out(x1 - x0, y1 - y0, image.scale(), image.orientation());
    uint32_t* dst = out.mutablePixels();
    for (int y = y0; y < y1; ++y) {
        std::copy_n(image.pixels() + static_cast<size_t>(y) * image.pixelWidth() + x0, x1 - x0,
                    dst + static_cast<size_t>(y - y0) * (x1 - x0));
    }
    return out;
}

Image scaleToSize(const Image& image, Size size) {
    Canvas canvas(size, 1);
    if (image.isNull() || canvas.pixelWidth() == 0 || canvas.pixelHeight() == 0) return canvas.makeImage();
    const Image upright = fixOrientation(image);
    const float iw = static_cast<float>(upright.pixelWidth()), ih = static_cast<float>(upright.pixelHeight());
    const float s = std::min(static_cast<float>(size.width) / iw, static_cast<float>(size.height) / ih);
    const double w = iw * s, h = ih * s;
    const double x = std::trunc((size.width - w) / 2), y = std::trunc((size.height - h) / 2);
    canvas.drawImage(upright.withScale(1), {x, y, w, h});
    return canvas.makeImage();
}

Image resize(const Image& image, int pixelWidth, int pixelHeight) {
    if (image.isNull() || pixelWidth <= 0 || pixelHeight <= 0) return {};
    const Image upright = fixOrientation(image);
    Canvas canvas({double(pixelWidth), double(pixelHeight)}, 1);
    canvas.drawImage(upright.withScale(1), {0, 0, double(pixelWidth), double(pixelHeight)});
    return canvas.makeImage().withScale(image.scale());
}

}  // namespace gfx
