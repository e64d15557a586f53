#pragma once

#include "platform/base/Types.h"
#include "platform/gfx/Image.h"

// Pictures for seeds, drawn and written by the project's own code.
namespace fuzz {

// A small picture in four coloured quadrants, with transparency in one.
gfx::Image quadrantPicture(int width, int height);
// The quadrant picture as an interlaced PNG (written by libpng), its rows in seven passes.
base::Bytes interlacedPng(int width, int height);
// A GIF of a few frames over a four-colour table (written by giflib's encoder).
base::Bytes animatedGif(int width, int height, int frames, bool interlaced);
// An EXIF block ("Exif\0\0" and a TIFF structure) holding only an orientation.
base::Bytes exifWithOrientation(int orientation);
// The JPEG with an APP1 segment of the given EXIF block right after its start marker.
base::Bytes jpegWithExif(const base::Bytes& jpeg, const base::Bytes& exif);

}  // namespace fuzz
