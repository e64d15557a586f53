/*
 * Builds seed pictures for the image fuzz targets entirely in memory. A four-quadrant picture
 * drawn with the project's image type feeds a libpng writer. A giflib encoder writes frames that
 * vary their disposal, delay, transparency and placement. A small TIFF orientation block is
 * spliced into an existing JPEG as an APP1 segment. Both encoders write through callbacks that
 * append to the base::Bytes given as the library's user pointer, and largestBlock replaces the
 * weak default with one decode's memory budget.
 */
#include "fuzz/Pictures.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "platform/gfx/DecoderMemory.h"

namespace fuzz {
namespace {

// giflib's write callback: UserData is the base::Bytes handed to EGifOpen, and returning the full
// length tells the encoder every byte was taken.
int appendBytes(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<base::Bytes*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), size_t(length));
    return length;
}

}  // namespace

// The most one picture's decode holds: its coefficients, more than its pixels decoded whole (50 million
// pixels of 4 bytes) or its file.
size_t largestBlock() { return gfx::DecoderMemory::kOneDecodeBytes; }

gfx::Image quadrantPicture(int width, int height) {
    gfx::Image image(width, height, 1);
    const gfx::Color colors[] = {gfx::Color::red(), gfx::Color::blue(), gfx::Color::white(),
                                 gfx::Color::clear()};
    for (int y = 0; y < height; ++y) {
        // Integer division picks the quadrant: for a 4×4 picture, (3,1) gives 0*2+1, blue, and
        // (3,3) gives 1*2+1, the clear colour.
        for (int x = 0; x < width; ++x) image.setPixel(x, y, colors[(y * 2 / height) * 2 + x * 2 / width]);
    }
    return image;
}

base::Bytes animatedGif(int width, int height, int frames, bool interlaced) {
    base::Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendBytes, &error);
    EGifSetGifVersion(gif, true);
    const GifColorType colors[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(4, colors);
    EGifPutScreenDesc(gif, width, height, 2, 0, map);
    const int disposals[] = {DISPOSAL_UNSPECIFIED, DISPOSE_DO_NOT, DISPOSE_BACKGROUND, DISPOSE_PREVIOUS};
    for (int f = 0; f < frames; ++f) {
        // Disposal cycles through all four kinds, the delay grows by 10 per frame, and odd frames
        // make index 3 transparent.
        GraphicsControlBlock gcb{disposals[f % 4], false, 10 * f, f % 2 ? 3 : NO_TRANSPARENT_COLOR};
        GifByteType extension[4];
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(EGifGCBToExtension(&gcb, extension)), extension);
        // Frame f shrinks by f and is offset by f modulo each side, so for 9×9 frame 2 is 7×7 at
        // (2,2) and ends at the screen's edge.
        const int w = std::max(1, width - f), h = std::max(1, height - f);
        EGifPutImageDesc(gif, f % width, f % height, w, h, interlaced, nullptr);
        std::vector<GifPixelType> line(static_cast<size_t>(w));
        for (int y = 0; y < h; ++y) {
            // Pixels step diagonally through the four colour indices, shifted by the frame number.
            for (int x = 0; x < w; ++x) line[size_t(x)] = GifPixelType((x + y + f) % 4);
            EGifPutLine(gif, line.data(), w);
        }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// Header offset 8 points the directory right after it; the SHORT value's low byte holds the
// orientation and the next-directory offset is zero.
base::Bytes exifWithOrientation(int orientation) {
    // Little-endian TIFF: header, one directory of one entry (tag 0x0112, SHORT, count 1), no next.
    const std::string tiff = std::string("II*\0\x08\0\0\0", 8) + std::string("\x01\0", 2) +
                             std::string("\x12\x01\x03\0\x01\0\0\0", 8) + char(orientation) +
                             std::string("\0\0\0", 3) + std::string("\0\0\0\0", 4);
    return std::string("Exif\0\0", 6) + tiff;
}

base::Bytes jpegWithExif(const base::Bytes& jpeg, const base::Bytes& exif) {
    // The segment length counts its own two bytes and is capped so it fits 16 bits; the 32-byte
    // orientation block gives 34, written as 0x00 0x22.
    const size_t length = std::min<size_t>(exif.size(), 0xFFFF - 2) + 2;
    const std::string segment =
        std::string("\xFF\xE1") + char(length >> 8) + char(length & 0xFF) + exif.substr(0, length - 2);
    // The segment goes right after the two-byte start-of-image marker.
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

namespace {

void appendPng(png_structp png, png_bytep data, png_size_t length) {
    static_cast<base::Bytes*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

}  // namespace

base::Bytes interlacedPng(int width, int height) {
    const gfx::Image picture = quadrantPicture(width, height);
    base::Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendPng, nullptr);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // With interlace handling, libpng takes every full row once per pass (seven for Adam7) and
    // picks that pass's pixels itself.
    const int passes = png_set_interlace_handling(png);
    std::vector<uint8_t> row(size_t(width) * 4);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const gfx::Color c = picture.pixelAt(x, y);
                const double channels[4] = {c.r, c.g, c.b, c.a};
                // Channels from 0 to 1 are scaled and rounded, so 1.0 becomes 255.5 and truncates
                // to 255.
                for (int i = 0; i < 4; ++i) row[size_t(x) * 4 + i] = uint8_t(channels[i] * 255 + 0.5);
            }
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace fuzz
