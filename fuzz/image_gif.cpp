// GIF pictures, every frame: downloaded animations.
#include "fuzz/FuzzTarget.h"
#include "fuzz/Pictures.h"
#include "platform/gfx/ImageCodec.h"

std::vector<base::Bytes> fuzz::seeds() {
    return {fuzz::animatedGif(1, 1, 1, false), fuzz::animatedGif(6, 4, 4, false),
            fuzz::animatedGif(9, 9, 3, true)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const base::Bytes bytes = fuzz::bytesOf(data, size);
    gfx::decodeImageFrames(bytes);
    // Small sides, so that the thumbnail's reduction while reading has work to do.
    gfx::decodeImageThumbnail(bytes, 1 + int(size % 8));
    return 0;
}
