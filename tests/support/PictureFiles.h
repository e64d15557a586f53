#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include <jpeglib.h>

#include "platform/base/Types.h"

// Pictures for the tests and benchmarks of the decoders, made a row at a time, so that none lies in memory
// whole here either: the left half red, the right half blue, and a one-pixel grey grid every 7 pixels that
// each format's rows and passes must put back in place.
namespace testsupport {

inline constexpr uint8_t kRed[3] = {255, 0, 0}, kBlue[3] = {0, 0, 255}, kGrey[3] = {128, 128, 128};
// kRed, kBlue or kGrey: the colour of the pixel at (x, y) of a picture width pixels wide.
const uint8_t* colourAt(int x, int y, int width);

base::Bytes makePng(int width, int height, bool interlaced);

struct JpegShape {
    int width = 0, height = 0, components = 3;
    J_COLOR_SPACE colourSpace = JCS_RGB;
};
// A JPEG of the shape, its settings changed by `configure` after libjpeg's defaults, row y from rowAt(y).
base::Bytes makeJpeg(const JpegShape& shape, const std::function<void(jpeg_compress_struct&)>& configure,
                     const std::function<const uint8_t*(int y)>& rowAt);
// fullColour: colour at full resolution (4:4:4), as editors write; else at half size both ways (4:2:0), as
// cameras do.
base::Bytes makeJpeg(int width, int height, bool progressive, bool fullColour = false);
// A small progressive picture of the given colour components, all at full resolution, whose frame then
// claims width × height: its data ends after the first blocks, and the decoder fills the rest in.
base::Bytes makeCutProgressiveJpeg(int width, int height, int components);

// A PNG chunk of the given type and data, its length and check around it.
base::Bytes pngChunk(const std::string& type, const base::Bytes& data);
base::Bytes deflated(const base::Bytes& data);
// The picture of makePng with the chunks put in front of its pixels, after its header.
base::Bytes pngWithChunks(int width, int height, const base::Bytes& chunks);

}  // namespace testsupport
