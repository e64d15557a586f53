// EXIF blocks of JPEG pictures: the input is the APP1 payload of an otherwise sound JPEG.
#include "fuzz/FuzzTarget.h"
#include "fuzz/Pictures.h"
#include "platform/gfx/ImageCodec.h"

namespace {

const base::Bytes& carrier() {
    static const base::Bytes jpeg = *gfx::encodeJPEG(fuzz::quadrantPicture(4, 4), 0.5);
    return jpeg;
}

}  // namespace

std::vector<base::Bytes> fuzz::seeds() {
    std::vector<base::Bytes> out;
    for (int orientation : {1, 3, 6, 8}) out.push_back(fuzz::exifWithOrientation(orientation));
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gfx::decodeImage(fuzz::jpegWithExif(carrier(), fuzz::bytesOf(data, size)));
    return 0;
}
