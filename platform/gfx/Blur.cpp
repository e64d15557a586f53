/*
 * Produces the blurred, saturated and tinted look of an image. applyBlur makes the source upright,
 * runs three box-blur passes over rows and columns and then a colour-matrix saturation on an
 * effect image. It then draws the original, the effect over it and the tint over both on a canvas
 * at the image's scale. Pixels are 32-bit words with alpha in the top byte and red, green and blue
 * below it, premultiplied by alpha. The passes filter all four channels with running sums.
 */
#include "platform/gfx/Blur.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/gfx/Canvas.h"

namespace gfx {
namespace {

constexpr double kEpsilon = 1e-6;

// Sums of `box` channel values divided by box, rounded, in fixed point (exact enough for bytes).
struct Divider {
    uint32_t mul;
    // mul is 65536/box rounded up, and the +32768 rounds the result: box 3 gives mul 21846, and a
    // sum of 765 becomes (765·21846+32768)>>16 = 255.
    explicit Divider(int box) : mul((65536u + uint32_t(box) - 1) / uint32_t(box)) {}
    uint32_t operator()(uint32_t sum) const { return std::min<uint32_t>(255, (sum * mul + 32768) >> 16); }
};

// One box pass along every row, edges repeated.
void boxPassRows(uint32_t* pixels, int width, int height, int box) {
    const int half = box / 2;
    const Divider div(box);
    // box is odd, so 2·half+1 equals box and the buffer holds the row plus half copies of each
    // edge pixel on either side; the last slide reads its final element.
    std::vector<uint32_t> padded(size_t(width) + 2 * half + 1);
    for (int y = 0; y < height; ++y) {
        uint32_t* row = pixels + size_t(y) * width;
        std::fill_n(padded.begin(), half, row[0]);
        std::copy_n(row, width, padded.begin() + half);
        std::fill(padded.begin() + half + width, padded.end(), row[width - 1]);
        uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        // The starting window covers padded[0..box-1], which is centred on x = 0.
        for (int i = 0; i < box; ++i) {
            const uint32_t p = padded[i];
            s0 += p & 0xFF, s1 += (p >> 8) & 0xFF, s2 += (p >> 16) & 0xFF, s3 += p >> 24;
        }
        for (int x = 0; x < width; ++x) {
            row[x] = div(s0) | div(s1) << 8 | div(s2) << 16 | div(s3) << 24;
            const uint32_t add = padded[x + box], drop = padded[x];
            // Unsigned wraparound cancels out here because each sum never truly drops below zero.
            s0 += (add & 0xFF) - (drop & 0xFF);
            s1 += ((add >> 8) & 0xFF) - ((drop >> 8) & 0xFF);
            s2 += ((add >> 16) & 0xFF) - ((drop >> 16) & 0xFF);
            s3 += (add >> 24) - (drop >> 24);
        }
    }
}

// One box pass down every column, with a running sum per column so rows are read in order.
void boxPassColumns(uint32_t* pixels, int width, int height, int box) {
    const int half = box / 2;
    const Divider div(box);
    // Reads come from a copy because outputs are written over rows that later windows still read.
    const std::vector<uint32_t> source(pixels, pixels + size_t(width) * height);
    auto row = [&](int y) { return source.data() + size_t(std::clamp(y, 0, height - 1)) * width; };
    std::vector<uint32_t> sums(size_t(width) * 4, 0);
    // Rows above and below the image clamp to the first and last, so the starting window for y = 0
    // counts row 0 half+1 times.
    for (int i = -half; i <= half; ++i) {
        const uint32_t* r = row(i);
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 4; ++c) sums[size_t(x) * 4 + c] += (r[x] >> (8 * c)) & 0xFF;
        }
    }
    for (int y = 0; y < height; ++y) {
        uint32_t* out = pixels + size_t(y) * width;
        // After row y is written the window moves down one: row y+half+1 enters and row y−half
        // leaves.
        const uint32_t* add = row(y + half + 1);
        const uint32_t* drop = row(y - half);
        for (int x = 0; x < width; ++x) {
            uint32_t* s = &sums[size_t(x) * 4];
            out[x] = div(s[0]) | div(s[1]) << 8 | div(s[2]) << 16 | div(s[3]) << 24;
            for (int c = 0; c < 4; ++c) s[c] += ((add[x] >> (8 * c)) & 0xFF) - ((drop[x] >> (8 * c)) & 0xFF);
        }
    }
}

void boxBlur(Image& image, int box) {
    const int w = image.pixelWidth(), h = image.pixelHeight();
    uint32_t* pixels = image.mutablePixels();
    // Three box passes approximate a Gaussian; blurBoxSize picks the box for it.
    for (int pass = 0; pass < 3; ++pass) {
        boxPassRows(pixels, w, h, box);
        boxPassColumns(pixels, w, h, box);
    }
}

void saturate(Image& image, double s) {
    // Rec. 709 luma weights; each channel moves away from the luma by the factor. Fixed point, 1/65536.
    const double wr = 0.2126, wg = 0.7152, wb = 0.0722;
    // Row c gives output channel c. At s = 1 this is the identity, at s = 0 every channel becomes
    // the luma, and above 1 colours move further from grey.
    const double m[3][3] = {{wr + (1 - wr) * s, wg - wg * s, wb - wb * s},
                            {wr - wr * s, wg + (1 - wg) * s, wb - wb * s},
                            {wr - wr * s, wg - wg * s, wb + (1 - wb) * s}};
    int32_t k[3][3];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) k[r][c] = int32_t(std::lround(m[r][c] * 65536));
    }
    uint32_t* p = image.mutablePixels();
    for (size_t i = 0; i < size_t(image.pixelWidth()) * image.pixelHeight(); ++i) {
        const int32_t a = int32_t(p[i] >> 24);
        const int32_t rgb[3] = {int32_t((p[i] >> 16) & 0xFF), int32_t((p[i] >> 8) & 0xFF),
                                int32_t(p[i] & 0xFF)};
        uint32_t out = p[i] & 0xFF000000u;
        for (int c = 0; c < 3; ++c) {
            // Premultiplied channels stay within the alpha.
            const int32_t v = (k[c][0] * rgb[0] + k[c][1] * rgb[1] + k[c][2] * rgb[2] + 32768) >> 16;
            // Red goes back to bit 16, green to 8 and blue to 0, each clamped to 0..alpha.
            out |= uint32_t(std::clamp(v, 0, a)) << (16 - 8 * c);
        }
        p[i] = out;
    }
}

}  // namespace

int blurBoxSize(double pixelRadius) {
    // Radius 10 px gives floor(18.8 + 0.5) = 19, already odd; radius 4 gives 8, raised to 9;
    // radius 0 gives 0, raised to 1.
    int box = int(std::floor(pixelRadius * 3 * std::sqrt(2 * std::numbers::pi) / 4 + 0.5));
    if (box % 2 != 1) box += 1;
    return box;
}

Image applyBlur(const Image& source, double radius, std::optional<Color> tint, double saturationDeltaFactor) {
    // A null image comes back as it is.
    if (source.isNull()) return source;
    const Image image = fixOrientation(source);
    const bool blurs = radius > kEpsilon;
    const bool saturates = std::abs(saturationDeltaFactor - 1) > kEpsilon;

    Image effect = image;
    // The radius is given in points, so it is scaled to pixels first.
    if (blurs) boxBlur(effect, blurBoxSize(radius * image.scale()));
    if (saturates) saturate(effect, saturationDeltaFactor);

    const Size size = image.size();
    Canvas canvas(size, image.scale());
    const Rect all{0, 0, size.width, size.height};
    canvas.drawImage(image, all);
    // The effect is drawn only when it differs from the original; a factor of 1 and a radius at
    // most kEpsilon leave just the original and the tint.
    if (blurs || saturates) canvas.drawImage(effect, all);
    if (tint) canvas.fill(all, *tint);
    return canvas.takeImage();
}

}  // namespace gfx
