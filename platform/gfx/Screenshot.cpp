#include "platform/gfx/Screenshot.h"

#include <cctype>

#include "platform/base/AtomicFile.h"
#include "platform/gfx/ImageCodec.h"

namespace gfx {

std::filesystem::path screenshotFolder() { return std::filesystem::path(TOVIKA_SCREENSHOT_DIR); }

std::optional<std::filesystem::path> writeScreenshot(const Image& image, const std::string& name) {
    std::string safe;
    for (char c : name) {
        const bool keep = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
        safe += keep ? c : '_';
    }
    // Never a hidden file nor "." or "..".
    while (!safe.empty() && safe.front() == '.') safe.front() = '_';
    if (safe.empty()) return std::nullopt;
    auto png = encodePNG(image);
    if (!png) return std::nullopt;
    std::error_code ec;
    std::filesystem::create_directories(screenshotFolder(), ec);
    const auto path = screenshotFolder() / (safe + ".png");
    if (!base::writeFileAtomically(path, *png)) return std::nullopt;
    return path;
}

}  // namespace gfx
