#include "platform/gfx/ImageCodec.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <libexif/exif-data.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>

namespace gfx {
namespace {

// Outside data may claim any size: refuse pictures larger than this many pixels (200 MB of
// pixels) instead of failing to allocate them; an animation's frames count together.
constexpr uint64_t kMaxPixels = 50'000'000;

bool tooLarge(uint64_t width, uint64_t height) { return width * height > kMaxPixels; }

// A thumbnail's longer side is at most this many times the side asked for: a panorama keeps its
// shape up to there, and a picture of a few rows never comes back as wide as itself.
constexpr unsigned kThumbnailLongSides = 4;

unsigned longestThumbnailSide(int side) { return unsigned(std::max(side, 1)) * kThumbnailLongSides; }

uint32_t pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (a == 0) return 0;
    auto pm = [a](uint8_t c) { return uint32_t((c * a + 127) / 255); };
    return uint32_t{a} << 24 | pm(r) << 16 | pm(g) << 8 | pm(b);
}

// Straight RGBA bytes of an upright image.
std::vector<uint8_t> straightRGBA(const Image& image) {
    std::vector<uint8_t> out(static_cast<size_t>(image.pixelWidth()) * image.pixelHeight() * 4);
    const uint32_t* p = image.pixels();
    for (size_t i = 0; i < out.size() / 4; ++i) {
        const uint32_t a = p[i] >> 24;
        auto un = [a](uint32_t c) {
            return uint8_t(a == 0 ? 0 : std::min<uint32_t>(255, (c * 255 + a / 2) / a));
        };
        out[i * 4] = un((p[i] >> 16) & 0xFF);
        out[i * 4 + 1] = un((p[i] >> 8) & 0xFF);
        out[i * 4 + 2] = un(p[i] & 0xFF);
        out[i * 4 + 3] = uint8_t(a);
    }
    return out;
}

// ---- PNG

std::optional<Image> decodePNG(const base::Bytes& data, double scale) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data.data(), data.size())) return std::nullopt;
    if (tooLarge(png.width, png.height)) {
        png_image_free(&png);
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    Image image = Image::unfilled(int(png.width), int(png.height), scale);
    uint32_t* dst = image.mutablePixels();
    for (size_t i = 0; i < size_t(png.width) * png.height; ++i) {
        dst[i] = pack(rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]);
    }
    return image;
}

// A PNG read row by row into a picture 1/factor its size, each pixel the mean of a factor × factor
// square, so that a large picture never lies in memory whole. Rows and sums live on the heap, reached
// through one pointer set before setjmp.
struct PngReduction {
    const base::Bytes* data = nullptr;
    size_t offset = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> row;
    std::vector<uint64_t> sums;
    std::vector<uint32_t> pixels;
};

void pngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngReduction*>(png_get_io_ptr(png));
    if (length > source->data->size() - source->offset) png_error(png, "truncated");
    std::memcpy(out, source->data->data() + source->offset, length);
    source->offset += length;
}

void pngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarning(png_structp, png_const_charp) {}

// Adds one RGBA row to the column sums (premultiplied); every factor rows, or at the last, the sums
// become a row of pixels.
void reduceRow(PngReduction* out, unsigned factor, uint32_t y, uint32_t height) {
    for (size_t x = 0; x < out->row.size() / 4; ++x) {
        const uint8_t* p = &out->row[x * 4];
        const uint32_t a = p[3];
        uint64_t* sum = &out->sums[x / factor * 4];
        sum[0] += (p[0] * a + 127) / 255, sum[1] += (p[1] * a + 127) / 255, sum[2] += (p[2] * a + 127) / 255;
        sum[3] += a;
    }
    const uint32_t band = y % factor + 1;
    if (band < factor && y + 1 < height) return;
    const size_t columns = out->row.size() / 4;
    uint32_t* dst = &out->pixels[size_t(y / factor) * out->width];
    for (int x = 0; x < out->width; ++x) {
        const uint64_t count = std::min<uint64_t>(factor, columns - size_t(x) * factor) * band;
        const uint64_t* sum = &out->sums[size_t(x) * 4];
        dst[x] = uint32_t(sum[3] / count) << 24 | uint32_t(sum[0] / count) << 16 | uint32_t(sum[1] / count) << 8 |
                 uint32_t(sum[2] / count);
    }
    std::fill(out->sums.begin(), out->sums.end(), 0);
}

// False for broken data and for interlaced pictures, which arrive in passes over the whole picture.
bool decodePngReducedInto(const base::Bytes& data, int minSide, PngReduction* out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    out->data = &data;
    png_set_read_fn(png, out, pngRead);
    png_read_info(png, info);
    const uint32_t width = png_get_image_width(png, info);
    const uint32_t height = png_get_image_height(png, info);
    if (tooLarge(width, height) || png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    const unsigned factor = std::max({1u, std::min(width, height) / unsigned(std::max(minSide, 1)),
                                      std::max(width, height) / longestThumbnailSide(minSide)});
    out->width = int((width + factor - 1) / factor);
    out->height = int((height + factor - 1) / factor);
    out->row.assign(size_t(width) * 4, 0);
    out->sums.assign(size_t(out->width) * 4, 0);
    out->pixels.assign(size_t(out->width) * out->height, 0);
    for (uint32_t y = 0; y < height; ++y) {
        png_read_row(png, out->row.data(), nullptr);
        reduceRow(out, factor, y, height);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

std::optional<Image> decodePNGReduced(const base::Bytes& data, int minSide) {
    auto reduced = std::make_unique<PngReduction>();
    if (!decodePngReducedInto(data, minSide, reduced.get()) || reduced->width <= 0 || reduced->height <= 0)
        return decodePNG(data, 1);
    Image image(reduced->width, reduced->height);
    std::copy(reduced->pixels.begin(), reduced->pixels.end(), image.mutablePixels());
    return image;
}

// ---- JPEG

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void jpegErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
void jpegSilence(j_common_ptr, int) {}

ImageOrientation exifOrientation(const base::Bytes& data) {
    ExifData* exif = exif_data_new_from_data(reinterpret_cast<const unsigned char*>(data.data()),
                                             static_cast<unsigned int>(data.size()));
    if (!exif) return ImageOrientation::Up;
    int value = 1;
    if (ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION)) {
        if (entry->format == EXIF_FORMAT_SHORT && entry->components >= 1) {
            value = exif_get_short(entry->data, exif_data_get_byte_order(exif));
        }
    }
    exif_data_unref(exif);
    using O = ImageOrientation;
    switch (value) {
        case 2:
            return O::UpMirrored;
        case 3:
            return O::Down;
        case 4:
            return O::DownMirrored;
        case 5:
            return O::LeftMirrored;
        case 6:
            return O::Right;
        case 7:
            return O::RightMirrored;
        case 8:
            return O::Left;
        default:
            return O::Up;
    }
}

// Decoded pixels live on the heap, reached through one pointer set before setjmp, so a jump
// back from the decoder's error exit leaves nothing half-destroyed.
struct JpegPixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> row;
};

// The DCT scale 1/n (n of 1, 2, 4, 8) that keeps the shorter side at least minSide pixels, or smaller
// while the longer side is still beyond a thumbnail's; 1 for 0.
unsigned jpegScaleDenominator(unsigned width, unsigned height, int minSide) {
    unsigned denominator = 1;
    if (minSide <= 0) return denominator;
    const unsigned shorter = std::min(width, height), longer = std::max(width, height);
    while (denominator < 8 && (shorter / (denominator * 2) >= unsigned(minSide) ||
                               longer / denominator > longestThumbnailSide(minSide)))
        denominator *= 2;
    return denominator;
}

bool decodeJpegInto(const base::Bytes& data, int minSide, JpegPixels* out) {
    jpeg_decompress_struct cinfo{};
    JpegError err{};
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegSilence;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    jpeg_read_header(&cinfo, TRUE);
    if (tooLarge(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    cinfo.scale_num = 1;
    cinfo.scale_denom = jpegScaleDenominator(cinfo.image_width, cinfo.image_height, minSide);
    jpeg_start_decompress(&cinfo);
    out->width = int(cinfo.output_width);
    out->height = int(cinfo.output_height);
    out->pixels.assign(size_t(out->width) * out->height, 0);
    out->row.assign(size_t(out->width) * cinfo.output_components, 0);
    while (cinfo.output_scanline < cinfo.output_height) {
        const size_t y = cinfo.output_scanline;
        JSAMPROW rowPtr = out->row.data();
        jpeg_read_scanlines(&cinfo, &rowPtr, 1);
        for (int x = 0; x < out->width; ++x) {
            const uint8_t* p = &out->row[size_t(x) * cinfo.output_components];
            uint8_t r = p[0], g = p[1], b = p[2];
            if (cmyk) {
                // Adobe writes CMYK inverted: each stored byte is already 255 - ink.
                r = uint8_t(p[0] * p[3] / 255), g = uint8_t(p[1] * p[3] / 255),
                b = uint8_t(p[2] * p[3] / 255);
            }
            out->pixels[y * out->width + x] = pack(r, g, b, 255);
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

std::optional<Image> decodeJPEG(const base::Bytes& data, double scale, int minSide = 0) {
    auto decoded = std::make_unique<JpegPixels>();
    if (!decodeJpegInto(data, minSide, decoded.get()) || decoded->width <= 0 || decoded->height <= 0)
        return std::nullopt;
    Image image = Image::unfilled(decoded->width, decoded->height, scale, exifOrientation(data));
    std::copy(decoded->pixels.begin(), decoded->pixels.end(), image.mutablePixels());
    return image;
}

struct JpegOutput {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> row;
};

bool encodeJpegInto(const Image& image, int quality, JpegOutput* out) {
    jpeg_compress_struct cinfo{};
    JpegError err{};
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegSilence;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &out->buffer, &out->size);
    cinfo.image_width = JDIMENSION(image.pixelWidth());
    cinfo.image_height = JDIMENSION(image.pixelHeight());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    out->row.assign(size_t(image.pixelWidth()) * 3, 0);
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint32_t* src = image.pixels() + size_t(cinfo.next_scanline) * image.pixelWidth();
        for (int x = 0; x < image.pixelWidth(); ++x) {
            out->row[size_t(x) * 3] = uint8_t(src[x] >> 16);
            out->row[size_t(x) * 3 + 1] = uint8_t(src[x] >> 8);
            out->row[size_t(x) * 3 + 2] = uint8_t(src[x]);
        }
        JSAMPROW rowPtr = out->row.data();
        jpeg_write_scanlines(&cinfo, &rowPtr, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// ---- GIF

struct GifSource {
    const base::Bytes* data;
    size_t offset = 0;
};

int gifRead(GifFileType* gif, GifByteType* buf, int len) {
    auto* src = static_cast<GifSource*>(gif->UserData);
    const size_t n = std::min(size_t(std::max(len, 0)), src->data->size() - src->offset);
    std::memcpy(buf, src->data->data() + src->offset, n);
    src->offset += n;
    return int(n);
}

// Rows of an interlaced frame arrive in four passes.
std::vector<int> rowOrder(int height, bool interlaced) {
    std::vector<int> rows;
    rows.reserve(size_t(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) rows.push_back(y);
        return rows;
    }
    const int offsets[] = {0, 4, 2, 1}, jumps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = offsets[pass]; y < height; y += jumps[pass]) rows.push_back(y);
    }
    return rows;
}

// Reads the extension's blocks to its end; the graphics control block applies to the next frame.
bool readExtension(GifFileType* gif, GraphicsControlBlock& gcb) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block) DGifExtensionToGCB(block[0], block + 1, &gcb);
    while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
    return true;
}

// Frames are read one row at a time and clipped to the logical screen, so a frame that claims to be
// far larger than the screen costs no more than its rows inside it; one past the pixel bound is refused
// before any of it is read.
std::vector<ImageFrame> decodeGIF(const base::Bytes& data, double scale, size_t maxFrames) {
    GifSource source{&data};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, gifRead, &error);
    if (!gif) return {};
    std::unique_ptr<GifFileType, void (*)(GifFileType*)> closer(gif, [](GifFileType* g) {
        int e = 0;
        DGifCloseFile(g, &e);
    });
    const int W = gif->SWidth, H = gif->SHeight;
    if (W <= 0 || H <= 0 || tooLarge(W, H)) return {};

    const GraphicsControlBlock noControl{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    GraphicsControlBlock gcb = noControl;
    std::vector<uint32_t> canvas(size_t(W) * H, 0);
    std::vector<GifPixelType> line;
    std::vector<ImageFrame> frames;
    while (frames.size() < maxFrames) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR || record == TERMINATE_RECORD_TYPE) break;
        if (record == EXTENSION_RECORD_TYPE) {
            if (!readExtension(gif, gcb)) break;
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) == GIF_ERROR) break;
        const GifImageDesc d = gif->Image;
        if (d.Width <= 0 || d.Height <= 0 || tooLarge(d.Width, d.Height)) break;
        // Each frame is a whole screen of pixels, however few bytes described it.
        if (uint64_t(W) * H * (frames.size() + 1) > kMaxPixels) break;
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        const std::vector<uint32_t> before =
            gcb.DisposalMode == DISPOSE_PREVIOUS ? canvas : std::vector<uint32_t>{};
        const int firstX = std::max(0, -d.Left), endX = std::min(d.Width, W - d.Left);
        line.resize(size_t(d.Width));
        // A truncated file still yields the frames read so far, the last one as far as it goes.
        bool whole = true;
        for (int y : rowOrder(d.Height, d.Interlace)) {
            if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) {
                whole = false;
                break;
            }
            const int cy = d.Top + y;
            if (cy < 0 || cy >= H) continue;
            for (int x = firstX; x < endX; ++x) {
                const int index = line[size_t(x)];
                if (index == gcb.TransparentColor || !map || index >= map->ColorCount) continue;
                const GifColorType& c = map->Colors[index];
                canvas[size_t(cy) * W + size_t(d.Left + x)] = pack(c.Red, c.Green, c.Blue, 255);
            }
        }
        Image image(W, H, scale);
        std::copy(canvas.begin(), canvas.end(), image.mutablePixels());
        // Browsers show a delay of 0 as a tenth of a second; so do we.
        frames.push_back({image, gcb.DelayTime > 0 ? gcb.DelayTime / 100.0 : 0.1});
        if (!whole) break;
        if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = std::max(0, d.Top); y < std::min(H, d.Top + d.Height); ++y) {
                for (int x = std::max(0, d.Left); x < std::min(W, d.Left + d.Width); ++x)
                    canvas[size_t(y) * W + x] = 0;
            }
        } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
            canvas = before;
        }
        gcb = noControl;
    }
    return frames;
}

}  // namespace

ImageFormat detectImageFormat(const base::Bytes& data) {
    if (data.starts_with("\x89PNG\r\n\x1a\n")) return ImageFormat::PNG;
    if (data.starts_with("\xFF\xD8\xFF")) return ImageFormat::JPEG;
    if (data.starts_with("GIF87a") || data.starts_with("GIF89a")) return ImageFormat::GIF;
    return ImageFormat::Unknown;
}

std::optional<PixelSize> readPNGSize(const base::Bytes& data) {
    if (detectImageFormat(data) != ImageFormat::PNG) return std::nullopt;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data.data(), data.size())) return std::nullopt;
    const PixelSize size{int(png.width), int(png.height)};
    const bool decodable = !tooLarge(png.width, png.height);
    png_image_free(&png);
    if (!decodable) return std::nullopt;
    return size;
}

std::optional<Image> decodeImage(const base::Bytes& data, double scale) {
    switch (detectImageFormat(data)) {
        case ImageFormat::PNG:
            return decodePNG(data, scale);
        case ImageFormat::JPEG:
            return decodeJPEG(data, scale);
        case ImageFormat::GIF: {
            auto frames = decodeGIF(data, scale, 1);
            if (frames.empty()) return std::nullopt;
            return frames.front().image;
        }
        case ImageFormat::Unknown:
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Image> decodeImageThumbnail(const base::Bytes& data, int side) {
    std::optional<Image> decoded;
    switch (detectImageFormat(data)) {
        case ImageFormat::JPEG:
            decoded = decodeJPEG(data, 1, side);
            break;
        case ImageFormat::PNG:
            decoded = decodePNGReduced(data, side);
            break;
        default:
            decoded = decodeImage(data);
    }
    if (!decoded || decoded->isNull()) return std::nullopt;
    const Image upright = fixOrientation(*decoded);
    const int shorter = std::min(upright.pixelWidth(), upright.pixelHeight());
    const int longer = std::max(upright.pixelWidth(), upright.pixelHeight());
    const double scale = std::min(double(side) / shorter, double(longestThumbnailSide(side)) / longer);
    if (scale >= 1) return upright;
    return resize(upright, std::max(1, int(upright.pixelWidth() * scale)),
                  std::max(1, int(upright.pixelHeight() * scale)));
}

std::vector<ImageFrame> decodeImageFrames(const base::Bytes& data, double scale) {
    if (detectImageFormat(data) == ImageFormat::GIF) return decodeGIF(data, scale, SIZE_MAX);
    if (auto image = decodeImage(data, scale)) return {{*image, 0}};
    return {};
}

std::optional<base::Bytes> encodePNG(const Image& source) {
    if (source.isNull()) return std::nullopt;
    const Image image = fixOrientation(source);
    std::vector<uint8_t> rgba = straightRGBA(image);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.pixelWidth());
    png.height = png_uint_32(image.pixelHeight());
    png.format = PNG_FORMAT_RGBA;
    // Written once into room for the largest outcome: asking for the size first compresses it twice.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    base::Bytes out(size, '\0');
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, rgba.data(), 0, nullptr)) return std::nullopt;
    out.resize(size);
    return out;
}

std::optional<base::Bytes> encodeJPEG(const Image& source, double quality) {
    if (source.isNull()) return std::nullopt;
    const Image image = fixOrientation(source);
    auto out = std::make_unique<JpegOutput>();
    const int q = int(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
    const bool ok = encodeJpegInto(image, std::max(q, 1), out.get());
    std::optional<base::Bytes> result;
    if (ok) result = base::Bytes(reinterpret_cast<const char*>(out->buffer), out->size);
    std::free(out->buffer);
    return result;
}

}  // namespace gfx
