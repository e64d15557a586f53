#include "platform/gfx/FilteredCopies.h"

#include <deque>
#include <mutex>

namespace gfx {
namespace {

// Pictures and copies up to this many pixels (1 MiB) are kept: covers, placeholders and icons, not photos.
constexpr long kLargestKeptPixels = 256 * 1024;
constexpr size_t kKeptCopies = 8;

struct Entry {
    Image source;
    Image copy;
};

struct Copies {
    std::mutex mutex;
    std::deque<Entry> recent;  // newest first
};

// Never destroyed: pictures may still be drawn while the process exits.
Copies& copies() {
    static auto* kept = new Copies;
    return *kept;
}

}  // namespace

Image filteredCopy(const Image& picture, int pixelWidth, int pixelHeight, const std::function<Image()>& make) {
    if (picture.isNull() || pixelWidth <= 0 || pixelHeight <= 0) return {};
    if (long(picture.pixelWidth()) * picture.pixelHeight() > kLargestKeptPixels ||
        long(pixelWidth) * pixelHeight > kLargestKeptPixels)
        return {};
    Copies& kept = copies();
    {
        std::lock_guard lock(kept.mutex);
        for (auto it = kept.recent.begin(); it != kept.recent.end(); ++it) {
            if (!it->source.sharesPixelsWith(picture) || it->copy.pixelWidth() != pixelWidth ||
                it->copy.pixelHeight() != pixelHeight)
                continue;
            Entry found = std::move(*it);
            kept.recent.erase(it);
            kept.recent.push_front(std::move(found));
            return kept.recent.front().copy;
        }
    }
    Image copy = make();
    std::lock_guard lock(kept.mutex);
    kept.recent.push_front({picture, copy});
    if (kept.recent.size() > kKeptCopies) kept.recent.pop_back();
    return copy;
}

}  // namespace gfx
