#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/base/Types.h"
#include "platform/gfx/Image.h"

namespace gfx {

enum class ImageFormat { Unknown, PNG, JPEG, GIF };

// By the leading signature bytes, not by any name.
ImageFormat detectImageFormat(const base::Bytes& data);

struct PixelSize {
    int width = 0;
    int height = 0;
};
// The pixel size a PNG states in its header, read without decoding its pixels; nothing for other
// formats, a broken header, or a picture too large to decode.
std::optional<PixelSize> readPNGSize(const base::Bytes& data);

// The first picture of a PNG, JPEG or GIF at the given scale; a JPEG keeps its EXIF orientation.
// Nothing for unknown or broken data.
std::optional<Image> decodeImage(const base::Bytes& data, double scale = 1);

// A preview whose shorter side is side pixels (or the picture's own when smaller) and whose longer side
// is at most four times side: a picture longer than that shape is reduced further. Every format is
// reduced while it is read (a JPEG also by its decoder's own scaling, a GIF's first frame alone), so a
// large picture never lies in memory at full size. A progressive JPEG's decoder holds the whole picture's
// coefficients whatever the size: within DecoderMemory's bounds, waiting for room past its total.
std::optional<Image> decodeImageThumbnail(const base::Bytes& data, int side);

// What decoding the bytes holds of DecoderMemory, read from the header alone: a progressive JPEG's
// coefficients, nothing for other pictures and for those past the pixel bound.
size_t decoderMemory(const base::Bytes& data);

struct ImageFrame {
    Image image;
    base::TimeInterval duration = 0;
};
// Every frame of a GIF as shown (earlier frames composed in, disposal applied); one frame of
// duration 0 for the still formats; empty for broken data.
std::vector<ImageFrame> decodeImageFrames(const base::Bytes& data, double scale = 1);

// Upright pixels; transparency stays in PNG, JPEG shows it over black.
std::optional<base::Bytes> encodePNG(const Image& image);
// quality 0..1
std::optional<base::Bytes> encodeJPEG(const Image& image, double quality);

}  // namespace gfx
