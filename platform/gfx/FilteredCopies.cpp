#include "platform/gfx/FilteredCopies.h"

#include <cairo.h>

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

Image filter(const Image& upright, int pixelWidth, int pixelHeight) {
    Image out(pixelWidth, pixelHeight, 1);
    cairo_surface_t* target = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(out.mutablePixels()), CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight,
        out.stride());
    cairo_surface_t* source = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(upright.pixels())), CAIRO_FORMAT_ARGB32,
        upright.pixelWidth(), upright.pixelHeight(), upright.stride());
    cairo_t* cr = cairo_create(target);
    cairo_scale(cr, double(pixelWidth) / upright.pixelWidth(), double(pixelHeight) / upright.pixelHeight());
    cairo_set_source_surface(cr, source, 0, 0);
    // As the canvas draws a picture scaled: edges padded, the same filter.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(source);
    cairo_surface_destroy(target);
    return out;
}

}  // namespace

Image filteredCopy(const Image& upright, int pixelWidth, int pixelHeight) {
    const int w = upright.pixelWidth(), h = upright.pixelHeight();
    if (upright.isNull() || pixelWidth <= 0 || pixelHeight <= 0) return {};
    if (long(w) * h > kLargestKeptPixels || long(pixelWidth) * pixelHeight > kLargestKeptPixels) return {};
    // Reduced, a picture is filtered with rounding of its own: its copy would differ from drawing it.
    if (pixelWidth < w || pixelHeight < h || (pixelWidth == w && pixelHeight == h)) return {};
    Copies& kept = copies();
    {
        std::lock_guard lock(kept.mutex);
        for (auto it = kept.recent.begin(); it != kept.recent.end(); ++it) {
            if (!it->source.sharesPixelsWith(upright) || it->copy.pixelWidth() != pixelWidth ||
                it->copy.pixelHeight() != pixelHeight)
                continue;
            Entry found = std::move(*it);
            kept.recent.erase(it);
            kept.recent.push_front(std::move(found));
            return kept.recent.front().copy;
        }
    }
    Image copy = filter(upright, pixelWidth, pixelHeight);
    std::lock_guard lock(kept.mutex);
    kept.recent.push_front({upright, copy});
    if (kept.recent.size() > kKeptCopies) kept.recent.pop_back();
    return copy;
}

}  // namespace gfx
