/*
 * Draws the placeholder pictures the sample server hands out and keeps the encoded PNGs in a
 * bounded cache. samplePicture picks a drawing from the kind table and seeds it with the hash of
 * the name, so a name gets the same picture within a run. It then encodes the picture and caches
 * it under "kind/name". When the cache grows past kSamplePicturesKept, the oldest entry is
 * dropped. One mutex guards the cache, and drawing happens while it is held.
 */
#include "tools/sample_server/SampleImages.h"

#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "platform/gfx/Canvas.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/gfx/Path.h"

namespace sample {
namespace {

using gfx::Color;
using gfx::Path;
using gfx::Rect;

// Eight base colours; every drawing derives its shades from one of them.
constexpr Color kPalette[] = {
    Color::rgb255(0xf5, 0x7c, 0x4e), Color::rgb255(0x4e, 0x9d, 0xf5), Color::rgb255(0x5c, 0xc2, 0x8a),
    Color::rgb255(0xe9, 0x5b, 0x8f), Color::rgb255(0xf2, 0xb7, 0x3a), Color::rgb255(0x8a, 0x6c, 0xe0),
    Color::rgb255(0x39, 0xb5, 0xc4), Color::rgb255(0xd9, 0x4a, 0x3d),
};

// Picks by seed modulo the palette size, so seeds 3 and 11 give the same colour.
Color paletteColor(size_t seed) { return kPalette[seed % std::size(kPalette)]; }

// Blends each channel toward white, with channels taken as 0 to 1: amount 0 keeps the colour, 1
// gives white and 0.5 halves the distance.
Color lighter(Color c, double amount) {
    return Color::rgb(c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount);
}

// Sky, sun and two ranges of hills.
void drawLandscape(gfx::Canvas& canvas, size_t seed) {
    const auto [w, h] = canvas.size();
    const Color base = paletteColor(seed);
    canvas.fill(Rect(0, 0, w, h), lighter(base, 0.75));
    canvas.fill(Rect(0, 0, w, h * 0.45), lighter(base, 0.55));
    // seed % 7 places the sun's left edge between 0.2 and 0.8 of the width.
    const double sunX = w * (0.2 + static_cast<double>(seed % 7) / 10);
    canvas.fill(Path::ellipse(Rect(sunX, h * 0.12, h * 0.28, h * 0.28)), Color::rgb(1, 0.95, 0.8));
    for (int layer = 0; layer < 2; ++layer) {
        Path hills;
        const double top = h * (0.45 + 0.15 * layer);
        hills.moveTo({0, h});
        hills.lineTo({0, top + 20});
        // Each layer reads different bits of the seed, giving 2 to 4 peaks per layer.
        const int peaks = 2 + static_cast<int>((seed >> (layer * 3)) % 3);
        for (int i = 0; i < peaks; ++i) {
            const double x0 = w * i / peaks;
            const double x1 = w * (i + 1) / peaks;
            // Each segment ends at top or top + 15, alternating by index and layer, so the two
            // ranges do not line up.
            hills.curveTo({x0 + (x1 - x0) * 0.3, top - 25.0 + layer * 10}, {x0 + (x1 - x0) * 0.6, top - 15.0},
                          {x1, top + 15.0 * ((i + layer) % 2)});
        }
        hills.lineTo({w, h});
        hills.close();
        canvas.fill(
            hills, layer == 0 ? lighter(base, 0.2) : Color::rgb(base.r * 0.75, base.g * 0.75, base.b * 0.75));
    }
}

// A round face and shoulders.
void drawAvatar(gfx::Canvas& canvas, size_t seed) {
    const auto [w, h] = canvas.size();
    canvas.fill(Rect(0, 0, w, h), paletteColor(seed));
    const Color face = Color::rgb(1, 1, 1);
    canvas.fill(Path::ellipse(Rect(w * 0.32, h * 0.2, w * 0.36, h * 0.36)), face);
    canvas.fill(Path::ellipse(Rect(w * 0.17, h * 0.62, w * 0.66, h * 0.6)), face);
}

// A wrapped box with a ribbon.
void drawItem(gfx::Canvas& canvas, size_t seed) {
    const auto [w, h] = canvas.size();
    const Color base = paletteColor(seed);
    canvas.fill(Rect(0, 0, w, h), lighter(base, 0.85));
    canvas.fill(Path::roundedRect(Rect(w * 0.2, h * 0.35, w * 0.6, h * 0.45), 8), base);
    canvas.fill(Path::roundedRect(Rect(w * 0.15, h * 0.25, w * 0.7, h * 0.14), 6), lighter(base, 0.25));
    const Color ribbon = paletteColor(seed + 3);
    canvas.fill(Rect(w * 0.46, h * 0.25, w * 0.08, h * 0.55), ribbon);
    canvas.fill(Path::ellipse(Rect(w * 0.36, h * 0.15, w * 0.14, h * 0.12)), ribbon);
    canvas.fill(Path::ellipse(Rect(w * 0.5, h * 0.15, w * 0.14, h * 0.12)), ribbon);
}

// Diagonal stripes and a badge.
void drawAd(gfx::Canvas& canvas, size_t seed) {
    const auto [w, h] = canvas.size();
    const Color base = paletteColor(seed);
    canvas.fill(Rect(0, 0, w, h), lighter(base, 0.6));
    // Starting at -h lets the slanted stripes, which reach h to the right of x, cover the left
    // edge too; stripes are 14 wide, one every 36.
    for (double x = -h; x < w; x += 36) {
        Path stripe;
        stripe.moveTo({x, h});
        stripe.lineTo({x + h, 0});
        stripe.lineTo({x + h + 14, 0});
        stripe.lineTo({x + 14, h});
        stripe.close();
        canvas.fill(stripe, lighter(base, 0.4));
    }
    // The badge is a circle of half the height, centred horizontally.
    canvas.fill(Path::ellipse(Rect(w * 0.5 - h * 0.25, h * 0.25, h * 0.5, h * 0.5)), base);
}

// A photo of an identity card on a table: the card, a portrait at its right and lines standing for text.
void drawCard(gfx::Canvas& canvas, size_t seed) {
    const auto [w, h] = canvas.size();
    canvas.fill(Rect(0, 0, w, h), Color::rgb255(0x8a, 0x7a, 0x6a));
    const Rect card(w * 0.04, h * 0.06, w * 0.92, h * 0.88);
    canvas.fill(Path::roundedRect(card, 14), Color::rgb255(0xe8, 0xf0, 0xf4));
    canvas.fill(Path::roundedRect(Rect(card.origin.x, card.origin.y + card.size.height * 0.78,
                                       card.size.width, card.size.height * 0.22),
                                  14),
                Color::rgb255(0xd4, 0xe2, 0xea));
    const Rect portrait(card.origin.x + card.size.width * 0.66, card.origin.y + card.size.height * 0.12,
                        card.size.width * 0.28, card.size.height * 0.56);
    canvas.fill(portrait, lighter(paletteColor(seed), 0.5));
    const double px = portrait.origin.x, py = portrait.origin.y, pw = portrait.size.width,
                 ph = portrait.size.height;
    canvas.fill(Path::ellipse(Rect(px + pw * 0.3, py + ph * 0.14, pw * 0.4, pw * 0.48)),
                Color::rgb255(0xf6, 0xd8, 0xc0));
    canvas.fill(Path::roundedRect(Rect(px + pw * 0.12, py + ph * 0.66, pw * 0.76, ph * 0.34), pw * 0.2),
                Color::rgb255(0x3a, 0x4a, 0x5a));
    const Color ink = Color::rgb255(0x5a, 0x68, 0x74);
    const double left = card.origin.x + card.size.width * 0.06;
    // Line widths as fractions of the card; the seed rotates which width each of the five lines
    // gets.
    const double widths[] = {0.16, 0.34, 0.28, 0.5, 0.44};
    for (size_t i = 0; i < std::size(widths); ++i) {
        const double y = card.origin.y + card.size.height * (0.14 + 0.12 * i);
        canvas.fill(Path::roundedRect(
                        Rect(left, y, card.size.width * widths[(i + seed) % std::size(widths)], 9), 4.5),
                    ink);
    }
    canvas.fill(
        Path::roundedRect(Rect(left, card.origin.y + card.size.height * 0.86, card.size.width * 0.7, 12), 6),
        ink);
}

// Finder squares and a pattern of modules: looks like a code, encodes nothing.
void drawCode(gfx::Canvas& canvas, size_t seed) {
    const auto [w, h] = canvas.size();
    canvas.fill(Rect(0, 0, w, h), Color::white());
    constexpr int kModules = 25;
    // There are 25 modules plus two of margin on each side, so the 290-wide code has modules 10
    // wide.
    const double m = w / (kModules + 4);
    std::hash<size_t> mix;
    for (int y = 0; y < kModules; ++y) {
        for (int x = 0; x < kModules; ++x) {
            // Each module is black or white by the parity of std::hash of the seed and the
            // module's position.
            if (mix(seed * 1000003u + static_cast<size_t>(y * kModules + x)) % 2) {
                canvas.fill(Rect((x + 2) * m, (y + 2) * m, m, m), Color::black());
            }
        }
    }
    // Finder squares of 7 modules sit at three corners over the random modules: black, white inset
    // by one, black inset by two.
    for (auto [fx, fy] : {std::pair{0, 0}, std::pair{kModules - 7, 0}, std::pair{0, kModules - 7}}) {
        const Rect outer((fx + 2) * m, (fy + 2) * m, 7 * m, 7 * m);
        canvas.fill(outer, Color::black());
        canvas.fill(Rect(outer.origin.x + m, outer.origin.y + m, 5 * m, 5 * m), Color::white());
        canvas.fill(Rect(outer.origin.x + 2 * m, outer.origin.y + 2 * m, 3 * m, 3 * m), Color::black());
    }
}

// Canvas size and drawing function of one picture kind.
struct Kind {
    gfx::Size size;
    void (*draw)(gfx::Canvas&, size_t);
};

const std::map<std::string, Kind>& kinds() {
    // The kinds samplePicture knows; any other kind answers nullopt.
    static const std::map<std::string, Kind> table = {
        {"cover", {{240, 160}, drawLandscape}}, {"avatar", {{120, 120}, drawAvatar}},
        {"item", {{300, 300}, drawItem}},       {"ad", {{240, 160}, drawAd}},
        {"qrcode", {{290, 290}, drawCode}},     {"card", {{428, 270}, drawCard}},
    };
    return table;
}

}  // namespace

namespace {

// Drawn pictures by "kind/name", the oldest dropped first.
struct KeptPictures {
    std::mutex mutex;
    // Encoded PNG of each kept key.
    std::map<std::string, base::Bytes> byKey;
    // Keys in the order they were added, the same keys as byKey; the front is dropped first.
    std::deque<std::string> order;
};

KeptPictures& kept() {
    static KeptPictures pictures;
    return pictures;
}

}  // namespace

std::optional<base::Bytes> samplePicture(const std::string& kind, const std::string& name) {
    auto it = kinds().find(kind);
    if (it == kinds().end()) return std::nullopt;
    const std::string key = kind + "/" + name;
    KeptPictures& pictures = kept();
    std::lock_guard lock(pictures.mutex);
    // A cached key is answered from the cache without drawing, and its place in the drop order
    // does not change.
    if (auto found = pictures.byKey.find(key); found != pictures.byKey.end()) return found->second;
    gfx::Canvas canvas(it->second.size, 2);
    it->second.draw(canvas, std::hash<std::string>{}(name));
    auto png = gfx::encodePNG(canvas.makeImage());
    // A failed encoding is returned as is and nothing is cached.
    if (!png) return png;
    pictures.byKey.emplace(key, *png);
    pictures.order.push_back(key);
    // At most kSamplePicturesKept pictures are kept; the oldest added goes first, not the least
    // used.
    if (pictures.order.size() > kSamplePicturesKept) {
        pictures.byKey.erase(pictures.order.front());
        pictures.order.pop_front();
    }
    return png;
}

// Number of pictures currently cached, read under the same lock.
size_t samplePicturesKept() {
    std::lock_guard lock(kept().mutex);
    return kept().byKey.size();
}

}  // namespace sample
