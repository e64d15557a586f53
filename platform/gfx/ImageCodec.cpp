#include "platform/gfx/ImageCodec.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <libexif/exif-data.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>

#include "platform/gfx/DecoderMemory.h"
#include "platform/gfx/ImageReduction.h"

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

// A PNG read through libpng's own reader. Its state lives on the heap, reached through one pointer set
// before setjmp.
struct PngSource {
    const base::Bytes* data = nullptr;
    size_t offset = 0;
};

void pngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->data->size() - source->offset) png_error(png, "truncated");
    std::memcpy(out, source->data->data() + source->offset, length);
    source->offset += length;
}

void pngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarning(png_structp, png_const_charp) {}

// Reads up to the pixels. Only the pixels and their transparency are read: every other chunk (text,
// compressed or not, colour profiles, suggested palettes, private chunks) is passed over unread, so none
// costs time or memory whatever a file holds of them; a thousand compressed texts held a thread for
// 16 s, and stored palettes took twice their size beside the picture. Broken data jumps back to the
// caller's setjmp.
void readPngInfo(png_structp png, png_infop info, PngSource* source) {
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_read_fn(png, source, pngRead);
    png_read_info(png, info);
}

// Then sets the rows up as straight 8-bit RGBA, whole or pass by pass; false for a picture too large to
// decode.
bool readPngHeader(png_structp png, png_infop info, PngSource* source, bool wholeRows) {
    readPngInfo(png, info, source);
    const uint32_t width = png_get_image_width(png, info);
    const uint32_t height = png_get_image_height(png, info);
    if (tooLarge(width, height)) return false;
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    if (wholeRows) png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == size_t(width) * 4;
}

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngSource source;
    std::vector<png_bytep> rows;

    explicit PngReader(const base::Bytes& data) : source{&data} {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
        if (png) info = png_create_info_struct(png);
    }
    ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
    bool ok() const { return png && info; }
    uint32_t width() const { return png_get_image_width(png, info); }
    uint32_t height() const { return png_get_image_height(png, info); }
};

std::optional<PixelSize> readPngSizeFrom(PngReader* reader) {
    if (!reader->ok()) return std::nullopt;
    if (setjmp(png_jmpbuf(reader->png))) return std::nullopt;
    readPngInfo(reader->png, reader->info, &reader->source);
    if (tooLarge(reader->width(), reader->height())) return std::nullopt;
    return PixelSize{int(reader->width()), int(reader->height())};
}

// The rows are read as straight RGBA into the image's own pixels, then premultiplied in place.
bool decodePngInto(PngReader* reader, double scale, Image* out) {
    if (!reader->ok()) return false;
    if (setjmp(png_jmpbuf(reader->png))) return false;
    if (!readPngHeader(reader->png, reader->info, &reader->source, true)) return false;
    const uint32_t width = reader->width(), height = reader->height();
    *out = Image::unfilled(int(width), int(height), scale);
    uint32_t* pixels = out->mutablePixels();
    reader->rows.resize(height);
    for (uint32_t y = 0; y < height; ++y)
        reader->rows[y] = reinterpret_cast<png_bytep>(pixels + size_t(y) * width);
    png_read_image(reader->png, reader->rows.data());
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        uint8_t rgba[4];
        std::memcpy(rgba, &pixels[i], 4);
        pixels[i] = pack(rgba[0], rgba[1], rgba[2], rgba[3]);
    }
    return true;
}

std::optional<Image> decodePNG(const base::Bytes& data, double scale) {
    auto reader = std::make_unique<PngReader>(data);
    auto image = std::make_unique<Image>();
    if (!decodePngInto(reader.get(), scale, image.get())) return std::nullopt;
    return std::move(*image);
}

// A PNG read row by row (an interlaced one pass by pass) into a reduced picture, so that a large
// picture never lies in memory whole.
struct PngReduction {
    std::vector<uint8_t> row;
    std::optional<ReducedPicture> picture;
};

// False for broken data.
bool decodePngReducedInto(PngReader* reader, int minSide, PngReduction* out) {
    if (!reader->ok()) return false;
    if (setjmp(png_jmpbuf(reader->png))) return false;
    png_structp png = reader->png;
    png_infop info = reader->info;
    if (!readPngHeader(png, info, &reader->source, false)) return false;
    const uint32_t width = reader->width(), height = reader->height();
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    const unsigned factor = ReducedPicture::factorFor(width, height, unsigned(std::max(minSide, 1)),
                                                      longestThumbnailSide(minSide));
    out->picture.emplace(width, height, factor, !interlaced);
    out->row.assign(size_t(width) * 4, 0);
    // Without libpng's own interlace handling, which needs the whole picture, each pass comes as rows
    // of its own pixels only, and passes without pixels are left out.
    const int passes = interlaced ? PNG_INTERLACE_ADAM7_PASSES : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const uint32_t columns = interlaced ? PNG_PASS_COLS(width, pass) : width;
        const uint32_t rows = interlaced ? PNG_PASS_ROWS(height, pass) : height;
        if (columns == 0 || rows == 0) continue;
        const uint32_t firstX = interlaced ? PNG_PASS_START_COL(pass) : 0;
        const uint32_t stepX = interlaced ? 1u << PNG_PASS_COL_SHIFT(pass) : 1;
        for (uint32_t r = 0; r < rows; ++r) {
            png_read_row(png, out->row.data(), nullptr);
            const uint32_t y = interlaced ? PNG_ROW_FROM_PASS_ROW(r, pass) : r;
            out->picture->addRGBA(y, firstX, stepX, out->row.data(), columns);
        }
    }
    return true;
}

std::optional<Image> decodePNGReduced(const base::Bytes& data, int minSide) {
    auto reader = std::make_unique<PngReader>(data);
    auto reduced = std::make_unique<PngReduction>();
    if (!decodePngReducedInto(reader.get(), minSide, reduced.get())) return std::nullopt;
    return reduced->picture->finish();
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
// back from the decoder's error exit leaves nothing half-destroyed. A thumbnail's rows go to a reduced
// picture instead of pixels at the decoded size.
struct JpegPixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    std::optional<ReducedPicture> reduced;
    std::vector<uint8_t> row;
    std::vector<uint8_t> rgba;
    DecoderMemory::Hold coefficients;
};

// What the decoder takes besides the coefficients: a few rows of each component, even 65,535 pixels wide.
constexpr size_t kJpegWorkingBytes = 16u << 20;

// The coefficients the decoder keeps for the whole picture once the header is read: every block of each
// component, its rows and columns rounded up to the component's sampling, as libjpeg lays them out; none
// for a picture of one interleaved scan, decoded a row of blocks at a time.
size_t jpegCoefficientBytes(const jpeg_decompress_struct& cinfo) {
    if (!jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&cinfo))) return 0;
    auto roundUp = [](uint64_t n, uint64_t m) { return m ? (n + m - 1) / m * m : n; };
    uint64_t blocks = 0;
    for (int i = 0; i < cinfo.num_components; ++i) {
        const jpeg_component_info& c = cinfo.comp_info[i];
        blocks += roundUp(c.width_in_blocks, unsigned(c.h_samp_factor)) *
                  roundUp(c.height_in_blocks, unsigned(c.v_samp_factor));
    }
    return size_t(std::min<uint64_t>(blocks * DCTSIZE2 * sizeof(JCOEF), SIZE_MAX / 2));
}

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

// Each scan of a JPEG passes over the picture's blocks again, and nothing in the format stops a file from
// repeating one: a few KB of repeated scans kept a thread busy for minutes. Encoders write 10 scans for a
// colour picture (24 for CMYK), and a coefficient is sent at most once per bit plane, of which a decoder
// takes 14 (successive approximation from bit 13 down): past either bound the file only repeats itself,
// and is refused.
constexpr int kMaxJpegScans = 100;
constexpr uint64_t kMaxJpegPasses = 14;

struct JpegScanBound {
    jpeg_progress_mgr mgr{};
    int scan = 0;
    uint64_t coefficientsRead = 0;
};

// Called before each row and each scan is read: counts what the scans begun so far read.
void jpegBoundScans(j_common_ptr common) {
    auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
    auto* bound = reinterpret_cast<JpegScanBound*>(cinfo->progress);
    if (cinfo->input_scan_number == bound->scan) return;
    bound->scan = cinfo->input_scan_number;
    uint64_t blocks = 0, coefficients = 0;
    for (int i = 0; i < cinfo->comps_in_scan; ++i)
        blocks +=
            uint64_t(cinfo->cur_comp_info[i]->width_in_blocks) * cinfo->cur_comp_info[i]->height_in_blocks;
    for (int i = 0; i < cinfo->num_components; ++i)
        coefficients +=
            uint64_t(cinfo->comp_info[i].width_in_blocks) * cinfo->comp_info[i].height_in_blocks * DCTSIZE2;
    bound->coefficientsRead += blocks * uint64_t(std::max(cinfo->Se - cinfo->Ss + 1, 1));
    if (bound->scan > kMaxJpegScans || bound->coefficientsRead > kMaxJpegPasses * coefficients)
        jpegErrorExit(common);
}

bool decodeJpegInto(const base::Bytes& data, int minSide, JpegPixels* out) {
    jpeg_decompress_struct cinfo{};
    JpegError err{};
    JpegScanBound scans;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegSilence;
    scans.mgr.progress_monitor = jpegBoundScans;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        out->coefficients.release();
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &scans.mgr;  // after the create, which clears it
    const bool thumbnail = minSide > 0;
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    jpeg_read_header(&cinfo, TRUE);
    const size_t coefficients = jpegCoefficientBytes(cinfo);
    if (tooLarge(cinfo.image_width, cinfo.image_height) ||
        !out->coefficients.take(DecoderMemory::shared(), coefficients)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Past it the decoder stops with an error (it has no files to spill to) rather than take more.
    cinfo.mem->max_memory_to_use = long(coefficients + kJpegWorkingBytes);
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    cinfo.scale_num = 1;
    cinfo.scale_denom = jpegScaleDenominator(cinfo.image_width, cinfo.image_height, minSide);
    jpeg_start_decompress(&cinfo);
    out->width = int(cinfo.output_width);
    out->height = int(cinfo.output_height);
    if (thumbnail) {
        out->reduced.emplace(cinfo.output_width, cinfo.output_height,
                             ReducedPicture::factorFor(cinfo.output_width, cinfo.output_height,
                                                       unsigned(minSide), longestThumbnailSide(minSide)),
                             true);
    } else {
        out->pixels.assign(size_t(out->width) * out->height, 0);
    }
    out->row.assign(size_t(out->width) * cinfo.output_components, 0);
    out->rgba.assign(size_t(out->width) * 4, 255);
    while (cinfo.output_scanline < cinfo.output_height) {
        const size_t y = cinfo.output_scanline;
        JSAMPROW rowPtr = out->row.data();
        jpeg_read_scanlines(&cinfo, &rowPtr, 1);
        for (int x = 0; x < out->width; ++x) {
            const uint8_t* p = &out->row[size_t(x) * cinfo.output_components];
            uint8_t* rgba = &out->rgba[size_t(x) * 4];
            rgba[0] = p[0], rgba[1] = p[1], rgba[2] = p[2];
            if (cmyk) {
                // Adobe writes CMYK inverted: each stored byte is already 255 - ink.
                rgba[0] = uint8_t(p[0] * p[3] / 255), rgba[1] = uint8_t(p[1] * p[3] / 255),
                rgba[2] = uint8_t(p[2] * p[3] / 255);
            }
        }
        if (out->reduced) {
            out->reduced->addRGBA(uint32_t(y), 0, 1, out->rgba.data(), size_t(out->width));
        } else {
            for (int x = 0; x < out->width; ++x) {
                const uint8_t* p = &out->rgba[size_t(x) * 4];
                out->pixels[y * out->width + x] = pack(p[0], p[1], p[2], 255);
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    out->coefficients.release();
    return true;
}

size_t jpegDecoderMemory(const base::Bytes& data) {
    jpeg_decompress_struct cinfo{};
    JpegError err{};
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegSilence;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    jpeg_read_header(&cinfo, TRUE);
    // One the decoder refuses holds nothing.
    const size_t bytes = tooLarge(cinfo.image_width, cinfo.image_height) ? 0 : jpegCoefficientBytes(cinfo);
    jpeg_destroy_decompress(&cinfo);
    return bytes;
}

std::optional<Image> decodeJPEG(const base::Bytes& data, double scale, int minSide = 0) {
    auto decoded = std::make_unique<JpegPixels>();
    if (!decodeJpegInto(data, minSide, decoded.get()) || decoded->width <= 0 || decoded->height <= 0)
        return std::nullopt;
    if (decoded->reduced) return decoded->reduced->finish(scale, exifOrientation(data));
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

// Reads the frame just described one row at a time, clipped to the logical screen, so that a frame
// that claims to be far larger than the screen costs no more than its rows inside it. Hands each pixel
// it shows (premultiplied) to put, at its place on the screen; false when the rows end early.
template <class Put>
bool readFrame(GifFileType* gif, const GraphicsControlBlock& gcb, std::vector<GifPixelType>& line, Put put) {
    const GifImageDesc d = gif->Image;
    const int W = gif->SWidth, H = gif->SHeight;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    const int firstX = std::max(0, -d.Left), endX = std::min(d.Width, W - d.Left);
    line.resize(size_t(d.Width));
    for (int y : rowOrder(d.Height, d.Interlace)) {
        if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) return false;
        const int cy = d.Top + y;
        if (cy < 0 || cy >= H) continue;
        for (int x = firstX; x < endX; ++x) {
            const int index = line[size_t(x)];
            if (index == gcb.TransparentColor || !map || index >= map->ColorCount) continue;
            const GifColorType& c = map->Colors[index];
            put(d.Left + x, cy, pack(c.Red, c.Green, c.Blue, 255));
        }
    }
    return true;
}

using GifFile = std::unique_ptr<GifFileType, void (*)(GifFileType*)>;

GifFile openGIF(GifSource& source) {
    int error = 0;
    return GifFile(DGifOpen(&source, gifRead, &error), [](GifFileType* g) {
        int e = 0;
        if (g) DGifCloseFile(g, &e);
    });
}

const GraphicsControlBlock kNoControl{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};

// Reads records up to the next frame's description, taking the graphics control block on the way; false
// at the end or at broken data, and for a frame that is empty or past the pixel bound.
bool nextFrame(GifFileType* gif, GraphicsControlBlock& gcb) {
    while (true) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR || record == TERMINATE_RECORD_TYPE) return false;
        if (record == EXTENSION_RECORD_TYPE) {
            if (!readExtension(gif, gcb)) return false;
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) == GIF_ERROR) return false;
        const GifImageDesc& d = gif->Image;
        return d.Width > 0 && d.Height > 0 && !tooLarge(d.Width, d.Height);
    }
}

// One pixel bound for the screen and for the frames; a frame past it is refused before any of it is read.
std::vector<ImageFrame> decodeGIF(const base::Bytes& data, double scale, size_t maxFrames) {
    GifSource source{&data};
    GifFile gif = openGIF(source);
    if (!gif) return {};
    const int W = gif->SWidth, H = gif->SHeight;
    if (W <= 0 || H <= 0 || tooLarge(W, H)) return {};

    GraphicsControlBlock gcb = kNoControl;
    std::vector<uint32_t> canvas(size_t(W) * H, 0);
    std::vector<GifPixelType> line;
    std::vector<ImageFrame> frames;
    while (frames.size() < maxFrames && nextFrame(gif.get(), gcb)) {
        // Each frame is a whole screen of pixels, however few bytes described it.
        if (uint64_t(W) * H * (frames.size() + 1) > kMaxPixels) break;
        const GifImageDesc d = gif->Image;
        const std::vector<uint32_t> before =
            gcb.DisposalMode == DISPOSE_PREVIOUS ? canvas : std::vector<uint32_t>{};
        // A truncated file still yields the frames read so far, the last one as far as it goes.
        const bool whole = readFrame(
            gif.get(), gcb, line, [&](int x, int y, uint32_t pixel) { canvas[size_t(y) * W + x] = pixel; });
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
        gcb = kNoControl;
    }
    return frames;
}

// The first frame as decodeGIF shows it, reduced while it is read: the screen never lies in memory whole.
std::optional<Image> decodeGIFReduced(const base::Bytes& data, int minSide) {
    GifSource source{&data};
    GifFile gif = openGIF(source);
    if (!gif) return std::nullopt;
    const int W = gif->SWidth, H = gif->SHeight;
    GraphicsControlBlock gcb = kNoControl;
    if (W <= 0 || H <= 0 || tooLarge(W, H) || !nextFrame(gif.get(), gcb)) return std::nullopt;
    ReducedPicture picture(uint32_t(W), uint32_t(H),
                           ReducedPicture::factorFor(uint32_t(W), uint32_t(H), unsigned(std::max(minSide, 1)),
                                                     longestThumbnailSide(minSide)),
                           !gif->Image.Interlace);
    std::vector<GifPixelType> line;
    readFrame(gif.get(), gcb, line,
              [&](int x, int y, uint32_t pixel) { picture.add(uint32_t(x), uint32_t(y), pixel); });
    return picture.finish();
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
    auto reader = std::make_unique<PngReader>(data);
    return readPngSizeFrom(reader.get());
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

size_t decoderMemory(const base::Bytes& data) {
    return detectImageFormat(data) == ImageFormat::JPEG ? jpegDecoderMemory(data) : 0;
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
        case ImageFormat::GIF:
            decoded = decodeGIFReduced(data, side);
            break;
        case ImageFormat::Unknown:
            break;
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
