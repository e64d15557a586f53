#include "platform/ui/Image.h"

#include <map>
#include <mutex>

#include "platform/base/AtomicFile.h"
#include "platform/base/Bundle.h"
#include "platform/base/Testing.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/ui/Screen.h"

namespace ui {
namespace {

// Tests start with an empty cache of named images.
std::map<std::string, std::optional<Image>>& namedImages() {
    static auto* named = [] {
        auto* cache = new std::map<std::string, std::optional<Image>>();
        base::testing::registerReset([cache] { cache->clear(); });
        return cache;
    }();
    return *named;
}

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

// Every copy keeps the file's bytes; the pixels are decoded for the first copy drawn and shared with the
// copies drawn while one of them still holds them, then freed with the last. The cache of named pictures
// keeps only the bytes, so a screen shown once does not leave its full-screen pictures behind.
struct Image::PendingPixels {
    base::Bytes data;
    double scale = 1;
    std::mutex mutex;
    std::weak_ptr<const gfx::Image> held;
};

std::optional<Image> Image::decodedWhenDrawn(base::Bytes data, double scale) {
    const auto size = gfx::readPNGSize(data);
    if (!size) return std::nullopt;
    Image image;
    image.scale_ = scale;
    image.size_ = {size->width / scale, size->height / scale};
    image.pending_ = std::make_shared<PendingPixels>();
    image.pending_->data = std::move(data);
    image.pending_->scale = scale;
    return image;
}

const gfx::Image& Image::pixels() const {
    if (!pending_) return pixels_;
    std::lock_guard lock(pending_->mutex);
    if (!decoded_) decoded_ = pending_->held.lock();
    if (!decoded_) {
        auto pixels = gfx::decodeImage(pending_->data, pending_->scale);
        decoded_ = std::make_shared<const gfx::Image>(pixels ? std::move(*pixels) : gfx::Image());
        pending_->held = decoded_;
    }
    return *decoded_;
}

std::optional<Image> Image::loadNamed(const std::string& name) {
    const auto& bundle = base::Bundle::main();
    std::string stem = endsWith(name, ".png") ? name.substr(0, name.size() - 4) : name;
    std::vector<std::pair<std::string, double>> candidates;
    if (Screen::main().scale() >= 3) candidates.push_back({stem + "@3x.png", 3});
    candidates.push_back({stem + "@2x.png", 2});
    candidates.push_back({stem + "@3x.png", 3});
    candidates.push_back({stem + ".png", 1});
    candidates.push_back({name, 1});  // other file types by their full name
    for (auto& [file, scale] : candidates) {
        auto path = bundle.pathForResource(file);
        if (!path) continue;
        auto data = base::readWholeFile(*path);
        if (!data) continue;
        // Start-up names many pictures that are drawn later, or never.
        auto result = decodedWhenDrawn(*data, scale);
        if (!result) {
            auto pixels = gfx::decodeImage(*data, scale);
            if (!pixels) continue;
            result = Image(std::move(*pixels));
        }
        result->name_ = stem;
        return result;
    }
    return std::nullopt;
}

Image::Image(gfx::Image pixels) : size_(pixels.size()), scale_(pixels.scale()), pixels_(std::move(pixels)) {}

std::optional<Image> Image::imageNamed(const std::string& name) {
    if (name.empty()) return std::nullopt;
    auto& cache = namedImages();
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    auto image = loadNamed(name);
    cache[name] = image;
    return image;
}

Image Image::animatedImage(std::vector<Image> frames, base::TimeInterval duration) {
    Image image = frames.empty() ? Image() : frames.front();
    image.frames_ = std::move(frames);
    image.duration_ = duration;
    return image;
}

Image Image::resizableImageWithCapInsets(const gfx::EdgeInsets& capInsets, ResizingMode mode) const {
    Image copy = *this;
    copy.resizable_ = true;
    copy.capInsets_ = capInsets;
    copy.resizingMode_ = mode;
    return copy;
}

Image Image::stretchableImage(double leftCapWidth, double topCapHeight) const {
    // The older call keeps one middle point stretchable: right = width - left - 1.
    double right = leftCapWidth > 0 ? size_.width - leftCapWidth - 1 : 0;
    double bottom = topCapHeight > 0 ? size_.height - topCapHeight - 1 : 0;
    return resizableImageWithCapInsets({topCapHeight, leftCapWidth, bottom, right});
}

Image Image::imageWithRenderingMode(RenderingMode mode) const {
    Image copy = *this;
    copy.renderingMode_ = mode;
    return copy;
}

}  // namespace ui
