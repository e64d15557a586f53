/*
 * Keeps decoded images in a memory cache that drops the least recently used ones past a byte
 * bound, and keeps their encoded bytes in digest-named files written on a serial queue. storeImage
 * fills memory at once, then queues a task that makes a PNG when no usable bytes came with the
 * image and hands the result to writeEntry, which stamps the file with the store time and prunes
 * when the total grows past kDiskLimit. memory_, uses_ and memoryBytes_ belong to the calling
 * thread; the files and diskBytes_ belong to the queue. The disk readers sync with the queue
 * first, so they see every write handed over before them, and pending_ answers for images still
 * waiting to be written.
 */
#include "platform/gfx/ImageCache.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/base/AtomicFile.h"
#include "platform/base/Digest.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Testing.h"
#include "platform/gfx/ImageCodec.h"

namespace gfx {
namespace {

// Posted by the application when it goes to the background; named here, below the user interface.
constexpr const char* kDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";

// Room beside the pixels for what a picture file carries besides them (colour profile, metadata).
constexpr size_t kPictureFileSlack = 64u << 10;

// Four bytes per pixel: a 100×50 image counts 20,000 bytes.
size_t bytesOf(const Image& image) { return size_t(image.pixelWidth()) * image.pixelHeight() * 4; }

// A compressed picture is far smaller than its pixels: bytes well past them are padding, not picture.
bool isPadded(const Image& image, const base::Bytes& data) {
    // For that 100×50 image the bound is 80,000 + 65,536 = 145,536 bytes; any more data counts as
    // padded.
    return data.size() > 4 * bytesOf(image) + kPictureFileSlack;
}

std::optional<base::Bytes> bytesToKeep(const Image& image, std::optional<base::Bytes> data) {
    // Runs on the writing queue, so PNG encoding never delays the caller; a PNG over
    // kMaxDiskEntryBytes is dropped too.
    if (!data) data = encodePNG(image);
    if (!data || data->size() > ImageCache::kMaxDiskEntryBytes) return std::nullopt;
    return data;
}

// Goes through sys_time so that timeOf, its inverse, reads back the same seconds from entriesIn.
std::filesystem::file_time_type fileTime(base::TimeInterval time) {
    const auto since =
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(time));
    return std::chrono::file_clock::from_sys(
        std::chrono::sys_time<std::chrono::system_clock::duration>(since));
}

base::TimeInterval timeOf(std::filesystem::file_time_type time) {
    return std::chrono::duration<double>(std::chrono::file_clock::to_sys(time).time_since_epoch()).count();
}

struct DiskEntry {
    std::filesystem::path path;
    uint64_t size = 0;
    base::TimeInterval stored = 0;
};

// The finished entries in the folder: temporaries of writes are none of them.
std::vector<DiskEntry> entriesIn(const std::filesystem::path& folder) {
    std::vector<DiskEntry> entries;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        // Files whose size or time cannot be read are skipped, so they are neither counted nor
        // pruned.
        if (!entry.is_regular_file(ec) || entry.path().filename().native()[0] == base::kTemporaryFilePrefix)
            continue;
        const uint64_t size = entry.file_size(ec);
        if (ec) continue;
        const auto written = entry.last_write_time(ec);
        if (ec) continue;
        entries.push_back({entry.path(), size, timeOf(written)});
    }
    return entries;
}

}  // namespace

std::shared_ptr<ImageCache> ImageCache::shared() { return base::sharedInstance<ImageCache>(); }

ImageCache::ImageCache()
    : ImageCache(base::cachesDirectory() / "ImageCache", std::make_unique<base::SerialQueue>("image-cache")) {
    // The handler asks shared() on each notification, so it prunes whichever instance is shared at
    // that moment.
    background_ = base::NotificationCenter::defaultCenter().addObserver(
        kDidEnterBackgroundNotification, nullptr, [](const base::Notification&) { shared()->pruneDisk(); });
}

ImageCache::ImageCache(std::filesystem::path folder, std::unique_ptr<base::SerialQueue> writes)
    : folder_(std::move(folder)), writes_(std::move(writes)) {
    // Queued first, so every later write and prune runs after this cleanup, whose prune also sets
    // diskBytes_.
    writes_->async([this] {
        // A writer killed mid-write leaves its temporary file behind, counted by no entry.
        base::removeStaleTemporaries(folder_);
        prune(base::now());
    });
}

std::string ImageCache::fileNameForKey(const std::string& key) {
    std::string hex;
    char byte[3];
    for (unsigned char c : base::digest(base::DigestKind::SHA256, key)) {
        // Two hex digits plus the terminator fill byte[3]; a 32-byte digest gives 64 characters.
        std::snprintf(byte, sizeof byte, "%02x", c);
        hex += byte;
    }
    return hex;
}

void ImageCache::storeInMemory(const Image& image, const std::string& key) {
    if (image.isNull()) return;
    // A key stored again drops its old bytes and its place in uses_ first, so each key appears
    // once in both.
    if (auto it = memory_.find(key); it != memory_.end()) {
        memoryBytes_ -= bytesOf(it->second.image);
        uses_.erase(it->second.use);
        memory_.erase(it);
    }
    uses_.push_front(key);
    memory_[key] = {image, uses_.begin()};
    memoryBytes_ += bytesOf(image);
    // Evicts from the back, never the entry just added: an image larger than kMemoryLimit stays,
    // alone.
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
    // Bytes the disk would not keep go here, not once their turn on the writing queue comes: padding
    // gives way to a PNG of the picture, and a file past the entry bound is not kept at all.
    if (data && isPadded(image, *data)) data.reset();
    if (data && data->size() > kMaxDiskEntryBytes) return;
    pending_.write(
        *writes_, key, std::make_shared<const Image>(image),
        [this, image, data = std::move(data), path = pathForKey(key), stored = base::now()]() mutable {
            if (auto bytes = bytesToKeep(image, std::move(data))) writeEntry(path, *bytes, stored);
        });
}

void ImageCache::writeEntry(const std::filesystem::path& path, const base::Bytes& bytes,
                            base::TimeInterval stored) {
    std::error_code ec;
    // The size of the file about to be replaced, so the total counts only the new bytes.
    uint64_t replaced = std::filesystem::file_size(path, ec);
    if (ec) replaced = 0;
    if (!base::makePrivateFolder(folder_) || !base::writeFileAtomically(path, bytes)) return;
    // Ages count on the app's clock, not on whatever the file system stamps.
    std::filesystem::last_write_time(path, fileTime(stored), ec);
    // With 10 MB counted, replacing a 2 MB file by 3 MB gives 11 MB; the min keeps the subtraction
    // from going below zero.
    diskBytes_ = diskBytes_ - std::min(replaced, diskBytes_) + bytes.size();
    if (diskBytes_ > kDiskLimit) prune(base::now());
}

void ImageCache::pruneDisk() {
    writes_->async([this] { prune(base::now()); });
}

void ImageCache::prune(base::TimeInterval now) {
    std::vector<DiskEntry> kept;
    uint64_t total = 0;
    std::error_code ec;
    for (auto& entry : entriesIn(folder_)) {
        // Expired entries go first and are left out of the total.
        if (now - entry.stored > kMaxDiskAge) {
            std::filesystem::remove(entry.path, ec);
            continue;
        }
        total += entry.size;
        kept.push_back(std::move(entry));
    }
    if (total > kDiskLimit) {
        std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.stored < b.stored; });
        for (const auto& entry : kept) {
            // Stops at half the limit: 120 MB left removes the oldest until at most 50 MB remain.
            // A file that fails to go stays counted.
            if (total <= kDiskLimit / 2) break;
            if (std::filesystem::remove(entry.path, ec)) total -= entry.size;
        }
    }
    diskBytes_ = total;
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
    // splice keeps list iterators valid, so every Entry::use still points at its key after the
    // move to the front.
    uses_.splice(uses_.begin(), uses_, it->second.use);
    return it->second.image;
}

std::optional<base::Bytes> ImageCache::dataFromDisk(const std::string& key) const {
    // Waits for queued writes so a just-stored key can be read back.
    writes_->sync([] {});
    return base::readWholeFile(pathForKey(key));
}

std::optional<Image> ImageCache::imageFromDisk(const std::string& key) {
    auto data = dataFromDisk(key);
    if (!data) return std::nullopt;
    auto image = decodeImage(*data);
    // A decoded hit fills memory so the next imageFromMemory finds it.
    if (image) storeInMemory(*image, key);
    return image;
}

uint64_t ImageCache::diskSize() const {
    writes_->sync([] {});
    uint64_t total = 0;
    // Counts the files themselves instead of trusting diskBytes_.
    for (const auto& entry : entriesIn(folder_)) total += entry.size;
    return total;
}

void ImageCache::clearMemory() {
    // pending_ is left alone, so images still waiting to be written remain findable.
    memory_.clear();
    uses_.clear();
    memoryBytes_ = 0;
}

void ImageCache::clearDisk() {
    // Runs on the queue and waits: no write overlaps the removal, and a later writeEntry recreates
    // the folder through makePrivateFolder.
    writes_->sync([this] {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
        diskBytes_ = 0;
    });
}

}  // namespace gfx
