#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/DispatchQueue.h"
#include "platform/base/PendingWrites.h"
#include "platform/base/Types.h"
#include "platform/gfx/Image.h"

namespace gfx {

// Images by key (an address text) in memory and on disk. Disk files are named by a digest of
// the key, never by the key, under the caches folder. Main thread only; the files are written on a
// queue of the cache's own, in order, so a picture arriving never waits for the disk.
class ImageCache {
  public:
    // Held by whoever uses it, on any thread: a test's reset frees it only once the last user lets go.
    static std::shared_ptr<ImageCache> shared();
    // Memory holds up to this many bytes of pixels; the least recently used go first.
    static constexpr size_t kMemoryLimit = 64u << 20;

    ImageCache();

    // Memory at once, the disk later; the disk keeps the original bytes when given, else a PNG.
    void storeImage(const Image& image, const std::string& key,
                    std::optional<base::Bytes> data = std::nullopt);
    std::optional<Image> imageFromMemory(const std::string& key);
    // Reads and decodes the file; a hit also fills memory.
    std::optional<Image> imageFromDisk(const std::string& key);
    std::optional<base::Bytes> dataFromDisk(const std::string& key) const;
    void storeInMemory(const Image& image, const std::string& key);

    uint64_t diskSize() const;
    void clearMemory();
    void clearDisk();
    // Waits for the files handed to the writing queue so far. The disk readers above wait themselves.
    void finishWrites();

    const std::filesystem::path& folder() const { return folder_; }
    // SHA-256 of the key in lower-case hex.
    static std::string fileNameForKey(const std::string& key);
    std::filesystem::path pathForKey(const std::string& key) const { return folder_ / fileNameForKey(key); }

  private:
    struct Entry {
        Image image;
        std::list<std::string>::iterator use;
    };
    std::filesystem::path folder_;
    // Pictures handed to the writing queue and not yet on disk, so that memory, even cleared, still
    // finds them.
    base::PendingWrites<std::string, Image> pending_;
    std::map<std::string, Entry> memory_;
    std::list<std::string> uses_;  // most recent first
    size_t memoryBytes_ = 0;
    // Last, so it is the first to go: it finishes the writes while what they touch is still here.
    std::unique_ptr<base::SerialQueue> writes_;
};

}  // namespace gfx
