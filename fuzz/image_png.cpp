// PNG pictures: downloaded images and stored avatars.
#include "fuzz/FuzzTarget.h"
#include "fuzz/Pictures.h"
#include "platform/gfx/ImageCodec.h"

std::vector<base::Bytes> fuzz::seeds() {
    std::vector<base::Bytes> out;
    for (auto [w, h] : {std::pair{1, 1}, {4, 4}, {16, 9}}) {
        if (auto png = gfx::encodePNG(fuzz::quadrantPicture(w, h))) out.push_back(*png);
    }
    out.push_back(fuzz::interlacedPng(9, 7));
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const base::Bytes bytes = fuzz::bytesOf(data, size);
    gfx::decodeImage(bytes);
    // Small sides, so that the thumbnail's reduction while reading has work to do.
    gfx::decodeImageThumbnail(bytes, 1 + int(size % 8));
    return 0;
}
