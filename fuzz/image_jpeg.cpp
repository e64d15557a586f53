// JPEG pictures: downloaded images, photos picked for an avatar.
#include "fuzz/FuzzTarget.h"
#include "fuzz/Pictures.h"
#include "platform/gfx/ImageCodec.h"
#include "tests/support/PictureFiles.h"

std::vector<base::Bytes> fuzz::seeds() {
    std::vector<base::Bytes> out;
    for (auto [w, h, q] : {std::tuple{1, 1, 0.5}, {8, 8, 0.9}, {17, 5, 0.2}}) {
        if (auto jpeg = gfx::encodeJPEG(fuzz::quadrantPicture(w, h), q)) out.push_back(*jpeg);
    }
    // Progressive ones, whose coefficients are held for the whole picture: colour at half size and at
    // full, and a CMYK one whose frame claims more than its data holds.
    out.push_back(testsupport::makeJpeg(24, 17, true));
    out.push_back(testsupport::makeJpeg(16, 9, true, true));
    out.push_back(testsupport::makeCutProgressiveJpeg(200, 150, 4));
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const base::Bytes bytes = fuzz::bytesOf(data, size);
    gfx::decodeImage(bytes);
    // Small sides, so that the thumbnail's reduction while reading has work to do.
    gfx::decodeImageThumbnail(bytes, 1 + int(size % 8));
    return 0;
}
