#include "platform/gfx/ImageCache.h"

#include <cstdio>

#include "platform/base/AtomicFile.h"
#include "platform/base/Digest.h"
#include "platform/base/Paths.h"
#include "platform/base/Testing.h"
#include "platform/gfx/ImageCodec.h"

namespace gfx {
namespace {

size_t bytesOf(const Image& image) { return size_t(image.pixelWidth()) * image.pixelHeight() * 4; }

}  // namespace

std::shared_ptr<ImageCache> ImageCache::shared() { return base::sharedInstance<ImageCache>(); }

ImageCache::ImageCache()
    : folder_(base::cachesDirectory() / "ImageCache"),
      writes_(std::make_unique<base::SerialQueue>("image-cache")) {}

std::string ImageCache::fileNameForKey(const std::string& key) {
    std::string hex;
    char byte[3];
    for (unsigned char c : base::digest(base::DigestKind::SHA256, key)) {
        std::snprintf(byte, sizeof byte, "%02x", c);
        hex += byte;
    }
    return hex;
}

void ImageCache::storeInMemory(const Image& image, const std::string& key) {
    if (image.isNull()) return;
    if (auto it = memory_.find(key); it != memory_.end()) {
        memoryBytes_ -= bytesOf(it->second.image);
        uses_.erase(it->second.use);
        memory_.erase(it);
    }
    uses_.push_front(key);
    memory_[key] = {image, uses_.begin()};
    memoryBytes_ += bytesOf(image);
    while (memoryBytes_ > kMemoryLimit && uses_.size() > 1) {
        auto last = memory_.find(uses_.back());
        memoryBytes_ -= bytesOf(last->second.image);
        memory_.erase(last);
        uses_.pop_back();
    }
}

void ImageCache::storeImage(const Image& image, const std::string& key, std::optional<base::Bytes> data) {
    if (image.isNull()) return;
    storeInMemory(image, key);
    pending_.write(*writes_, key, std::make_shared<const Image>(image),
                   [image, data = std::move(data), folder = folder_, path = pathForKey(key)] {
                       const std::optional<base::Bytes> png = data ? std::nullopt : encodePNG(image);
                       const auto& bytes = data ? data : png;
                       if (!bytes) return;
                       if (base::makePrivateFolder(folder)) base::writeFileAtomically(path, *bytes);
                   });
}

void ImageCache::finishWrites() {
    writes_->sync([] {});
}

std::optional<Image> ImageCache::imageFromMemory(const std::string& key) {
    auto it = memory_.find(key);
    if (it == memory_.end()) {
        auto waiting = pending_.find(key);
        if (!waiting) return std::nullopt;
        return *waiting;
    }
    uses_.splice(uses_.begin(), uses_, it->second.use);
    return it->second.image;
}

std::optional<base::Bytes> ImageCache::dataFromDisk(const std::string& key) const {
    writes_->sync([] {});
    return base::readWholeFile(pathForKey(key));
}

std::optional<Image> ImageCache::imageFromDisk(const std::string& key) {
    auto data = dataFromDisk(key);
    if (!data) return std::nullopt;
    auto image = decodeImage(*data);
    if (image) storeInMemory(*image, key);
    return image;
}

uint64_t ImageCache::diskSize() const {
    writes_->sync([] {});
    uint64_t total = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        if (entry.is_regular_file(ec)) total += entry.file_size(ec);
    }
    return total;
}

void ImageCache::clearMemory() {
    memory_.clear();
    uses_.clear();
    memoryBytes_ = 0;
}

void ImageCache::clearDisk() {
    finishWrites();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

}  // namespace gfx
