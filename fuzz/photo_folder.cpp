// The photo folder: a file anyone can drop there, listed, read and decoded as the picker does, as a
// thumbnail of some size and whole. The first byte picks the name and the thumbnail's side.
#include <filesystem>
#include <fstream>

#include "fuzz/FuzzTarget.h"
#include "fuzz/Pictures.h"
#include "platform/base/Paths.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/ui/PhotoFolder.h"

std::vector<base::Bytes> fuzz::seeds() {
    std::vector<base::Bytes> out;
    const char picks[] = {0, 1, 2};
    for (auto [w, h] : {std::pair{1, 1}, {64, 48}, {300, 20}}) {
        const gfx::Image picture = fuzz::quadrantPicture(w, h);
        if (auto png = gfx::encodePNG(picture)) out.push_back(picks[0] + *png);
        if (auto jpeg = gfx::encodeJPEG(picture, 0.8)) {
            out.push_back(picks[1] + *jpeg);
            out.push_back(picks[2] + fuzz::jpegWithExif(*jpeg, fuzz::exifWithOrientation(6)));
        }
    }
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path folder = [] {
        auto path = base::homeDirectory() / "Pictures";
        std::filesystem::create_directories(path);
        return path;
    }();
    if (size == 0) return 0;
    static const char* const names[] = {"photo.png", "photo.jpg", "photo.JPEG"};
    for (const char* name : names) std::filesystem::remove(folder / name);
    std::ofstream(folder / names[data[0] % 3], std::ios::binary) << fuzz::bytesOf(data + 1, size - 1);
    const int side = 1 + data[0] / 3 % 200;
    for (const auto& file : ui::photofolder::photoFiles(folder)) {
        ui::photofolder::decodeThumbnail(file, side);
        ui::photofolder::decodePhoto(file);
    }
    return 0;
}
