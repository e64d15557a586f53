/*
 * Keeps a process-wide screenshot folder behind a mutex and writes images into it as PNG files
 * under sanitised names. writeScreenshot reads the folder once under the lock, so a concurrent
 * change only applies to later writes.
 */
#include "platform/gfx/Screenshot.h"

#include <cctype>
#include <mutex>

#include "platform/base/AtomicFile.h"
#include "platform/gfx/ImageCodec.h"

namespace gfx {

namespace {

struct Folder {
    std::mutex mutex;
    std::filesystem::path path;
};

Folder& folder() {
    static Folder kept;
    return kept;
}

}  // namespace

void setScreenshotFolder(std::filesystem::path path) {
    std::lock_guard lock(folder().mutex);
    folder().path = std::move(path);
}

std::filesystem::path screenshotFolder() {
    std::lock_guard lock(folder().mutex);
    return folder().path;
}

std::optional<std::filesystem::path> writeScreenshot(const Image& image, const std::string& name) {
    std::string safe;
    for (char c : name) {
        // Each byte other than a letter, digit, '-', '_' or '.' becomes '_', so "a/b c" turns into
        // "a_b_c". The unsigned cast keeps std::isalnum defined for bytes above 127.
        const bool keep = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
        safe += keep ? c : '_';
    }
    // Never a hidden file nor "." or "..".
    while (!safe.empty() && safe.front() == '.') safe.front() = '_';
    const std::filesystem::path into = screenshotFolder();
    if (safe.empty() || into.empty()) return std::nullopt;
    auto png = encodePNG(image);
    if (!png) return std::nullopt;
    std::error_code ec;
    // A failure to create the folder is ignored here and shows up as a failed write below.
    std::filesystem::create_directories(into, ec);
    const auto path = into / (safe + ".png");
    if (!base::writeFileAtomically(path, *png)) return std::nullopt;
    return path;
}

}  // namespace gfx
