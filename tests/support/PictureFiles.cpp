/*
 * Builds PNG and JPEG test pictures with libpng, libjpeg and zlib, feeding each encoder one row at
 * a time. Rows precomputes the two distinct rows of the red, blue and grey-grid pattern from
 * colourAt, and makePng and the simple makeJpeg draw from it. The general makeJpeg takes any row
 * source and settings hook, and the other JPEG makers build on it. The PNG chunk helpers let tests
 * splice hand-made chunks into a makePng picture right after its header.
 */
#include "tests/support/PictureFiles.h"

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace testsupport {
namespace {

// The picture has two kinds of row: those of the grid's lines and the others, each made once.
class Rows {
  public:
    // Kind 0 is sampled at y = 0, an ordinary row; kind 1 is sampled at y = 3, a grid row that is
    // grey across its whole width.
    explicit Rows(int width) {
        for (int kind = 0; kind < 2; ++kind) {
            rows_[kind].resize(size_t(width) * 3);
            for (int x = 0; x < width; ++x)
                std::copy_n(colourAt(x, kind == 0 ? 0 : 3, width), 3, &rows_[kind][size_t(x) * 3]);
        }
    }
    // Row y is a grid row when y % 7 == 3; for y = 10 that holds, so rows[10] is all grey.
    uint8_t* operator[](int y) { return rows_[y % 7 == 3 ? 1 : 0].data(); }

  private:
    std::vector<uint8_t> rows_[2];
};

void appendPng(png_structp png, png_bytep data, png_size_t length) {
    static_cast<base::Bytes*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

}  // namespace

const uint8_t* colourAt(int x, int y, int width) {
    if (x % 7 == 3 || y % 7 == 3) return kGrey;
    // With width 10, columns 0 to 4 are red and 5 to 9 blue, apart from grid column 3.
    return x < width / 2 ? kRed : kBlue;
}

base::Bytes makePng(int width, int height, bool interlaced) {
    base::Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendPng, nullptr);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Returns 7 for Adam7 and 1 otherwise; each pass takes every full row, and libpng keeps only
    // that pass's pixels.
    const int passes = png_set_interlace_handling(png);
    Rows rows(width);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) png_write_row(png, rows[y]);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

base::Bytes makeJpeg(const JpegShape& shape, const std::function<void(jpeg_compress_struct&)>& configure,
                     const std::function<const uint8_t*(int y)>& rowAt) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output with malloc and sets buffer and size when compression finishes,
    // hence the free after copying.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(shape.width);
    cinfo.image_height = JDIMENSION(shape.height);
    cinfo.input_components = shape.components;
    cinfo.in_color_space = shape.colourSpace;
    jpeg_set_defaults(&cinfo);
    // Runs after jpeg_set_defaults, which would otherwise overwrite the changes.
    if (configure) configure(cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rowPtr = const_cast<JSAMPROW>(rowAt(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &rowPtr, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    base::Bytes out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

base::Bytes makeJpeg(int width, int height, bool progressive, bool fullColour) {
    Rows rows(width);
    return makeJpeg(
        {width, height, 3, JCS_RGB},
        [&](jpeg_compress_struct& cinfo) {
            jpeg_set_quality(&cinfo, 50, TRUE);
            // The defaults sample the first (luminance) component 2×2 against 1×1 for the others;
            // setting it to 1 puts the colour at the same resolution.
            if (fullColour) cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
            if (progressive) jpeg_simple_progression(&cinfo);
        },
        [&](int y) { return rows[y]; });
}

base::Bytes makeCutProgressiveJpeg(int width, int height, int components) {
    // One flat row of 16 pixels in the given components serves every line.
    const std::vector<uint8_t> row(size_t(16 * components), 200);
    base::Bytes jpeg = makeJpeg(
        {16, 16, components, components == 4 ? JCS_CMYK : JCS_RGB},
        [&](jpeg_compress_struct& cinfo) {
            for (int i = 0; i < components; ++i)
                cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
            jpeg_simple_progression(&cinfo);
        },
        [&](int) { return row.data(); });
    // The offsets follow the JPEG frame header: two marker bytes, two length bytes and one
    // precision byte, then height and width, each big-endian in two bytes.
    const size_t frame = jpeg.find("\xFF\xC2");
    jpeg[frame + 5] = char(height >> 8), jpeg[frame + 6] = char(height & 0xFF);
    jpeg[frame + 7] = char(width >> 8), jpeg[frame + 8] = char(width & 0xFF);
    return jpeg;
}

base::Bytes pngChunk(const std::string& type, const base::Bytes& data) {
    auto bigEndian = [](uint32_t n) {
        return base::Bytes{char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    };
    // The length field counts the data alone, while the check covers type and data; a 5-byte chunk
    // of type "tEXt" takes 4 + 4 + 5 + 4 = 17 bytes.
    const base::Bytes body = type + data;
    return bigEndian(uint32_t(data.size())) + body +
           bigEndian(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

base::Bytes deflated(const base::Bytes& data) {
    // compressBound gives the worst-case size; compress2 writes the real size back, and the string
    // is cut to it.
    uLongf size = compressBound(uLong(data.size()));
    base::Bytes out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
              uLong(data.size()), 9);
    out.resize(size);
    return out;
}

base::Bytes pngWithChunks(int width, int height, const base::Bytes& chunks) {
    const base::Bytes png = makePng(width, height, false);
    // 8 signature bytes, then the header chunk: 4 length, 4 type, 13 data and 4 check bytes.
    constexpr size_t kAfterHeader = 8 + 25;
    return png.substr(0, kAfterHeader) + chunks + png.substr(kAfterHeader);
}

}  // namespace testsupport
