// GIF pictures, every frame: downloaded animations.
#include "fuzz/FuzzTarget.h"
#include "fuzz/Pictures.h"
#include "platform/gfx/ImageCodec.h"

std::vector<base::Bytes> fuzz::seeds() {
    return {fuzz::animatedGif(1, 1, 1, false), fuzz::animatedGif(6, 4, 4, false),
            fuzz::animatedGif(9, 9, 3, true)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gfx::decodeImageFrames(fuzz::bytesOf(data, size));
    return 0;
}
