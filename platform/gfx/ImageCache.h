#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <optional>
#include <string>

#include "platform/base/Types.h"
#include "platform/gfx/Image.h"

namespace gfx {

// Images by key (an address text) in memory and on disk. Disk files are named by a digest of
// the key, never by the key, under the caches folder. Main thread only.
class ImageCache {
  public:
    static ImageCache& shared();
    // Memory holds up to this many bytes of pixels; the least recently used go first.
    static constexpr size_t kMemoryLimit = 64u << 20;

    ImageCache();

    // Both caches; the disk keeps the original bytes when given, else a PNG.
    void storeImage(const Image& image, const std::string& key,
                    const std::optional<base::Bytes>& data = std::nullopt);
    std::optional<Image> imageFromMemory(const std::string& key);
    // Reads and decodes the file; a hit also fills memory.
    std::optional<Image> imageFromDisk(const std::string& key);
    std::optional<base::Bytes> dataFromDisk(const std::string& key) const;
    void storeInMemory(const Image& image, const std::string& key);

    uint64_t diskSize() const;
    void clearMemory();
    void clearDisk();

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
    std::map<std::string, Entry> memory_;
    std::list<std::string> uses_;  // most recent first
    size_t memoryBytes_ = 0;
};

}  // namespace gfx
