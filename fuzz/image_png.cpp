// PNG pictures: downloaded images and stored avatars.
#include "fuzz/FuzzTarget.h"
#include "fuzz/Pictures.h"
#include "platform/gfx/ImageCodec.h"
#include "tests/support/PictureFiles.h"

std::vector<base::Bytes> fuzz::seeds() {
    std::vector<base::Bytes> out;
    for (auto [w, h] : {std::pair{1, 1}, {4, 4}, {16, 9}}) {
        if (auto png = gfx::encodePNG(fuzz::quadrantPicture(w, h))) out.push_back(*png);
    }
    out.push_back(fuzz::interlacedPng(9, 7));
    // Chunks passed over before the pixels: texts plain, compressed and international, a profile, a
    // suggested palette and a private chunk.
    using testsupport::pngChunk;
    out.push_back(testsupport::pngWithChunks(
        9, 7,
        pngChunk("tEXt", base::Bytes("Software\0Paint", 14)) +
            pngChunk("zTXt", base::Bytes("Comment\0\0", 9) + testsupport::deflated("two halves")) +
            pngChunk("iTXt", base::Bytes("Title\0\0\0en\0\0Halves", 19)) +
            pngChunk("iCCP", base::Bytes("icc\0\0", 5) + testsupport::deflated(base::Bytes(128, 'p'))) +
            pngChunk("sPLT", base::Bytes("p\0\x08", 3) + base::Bytes(6 * 4, 'x')) +
            pngChunk("prIv", base::Bytes(64, 'x'))));
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const base::Bytes bytes = fuzz::bytesOf(data, size);
    gfx::decodeImage(bytes);
    // Small sides, so that the thumbnail's reduction while reading has work to do.
    gfx::decodeImageThumbnail(bytes, 1 + int(size % 8));
    return 0;
}
