#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/DispatchQueue.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/PendingWrites.h"
#include "platform/base/Types.h"
#include "platform/gfx/Image.h"

namespace gfx {

// Images by key (an address text) in memory and on disk. Disk files are named by a digest of
// the key, never by the key, under the caches folder. Main thread only; the files are written on a
// queue of the cache's own, in order, so a picture arriving never waits for the disk.
//
// The disk is pruned on that queue too, so never while an entry is being written: entries stored more
// than kMaxDiskAge ago go, then, when the rest take more than kDiskLimit, the oldest until no more than
// half of it is left. That happens when the cache is made, when the app goes to the background, and
// when a write takes the disk past the total.
class ImageCache {
  public:
    // Held by whoever uses it, on any thread: a test's reset frees it only once the last user lets go.
    static std::shared_ptr<ImageCache> shared();
    // Memory holds up to this many bytes of pixels; the least recently used go first.
    static constexpr size_t kMemoryLimit = 64u << 20;
    static constexpr uint64_t kDiskLimit = 100u << 20;
    static constexpr base::TimeInterval kMaxDiskAge = 7 * 24 * 60 * 60;
    // No entry larger is kept on disk: a picture the app shows needs far less.
    static constexpr size_t kMaxDiskEntryBytes = 16u << 20;

    ImageCache();
    // A cache in folder whose files are written on the given queue (tests hold it to watch what waits
    // for it); it does not follow the app to the background.
    ImageCache(std::filesystem::path folder, std::unique_ptr<base::SerialQueue> writes);

    // Memory at once, the disk later, stamped with the clock's time now. The disk keeps the original
    // bytes when given and no more than about what the picture needs, else a PNG of it; neither past
    // kMaxDiskEntryBytes.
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
    // On the writing queue, after what was handed to it so far; returns at once.
    void pruneDisk();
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
    // On the writing queue alone, as is diskBytes_.
    void writeEntry(const std::filesystem::path& path, const base::Bytes& bytes, base::TimeInterval stored);
    void prune(base::TimeInterval now);

    std::filesystem::path folder_;
    // Pictures handed to the writing queue and not yet on disk, so that memory, even cleared, still
    // finds them.
    base::PendingWrites<std::string, Image> pending_;
    std::map<std::string, Entry> memory_;
    std::list<std::string> uses_;  // most recent first
    size_t memoryBytes_ = 0;
    uint64_t diskBytes_ = 0;  // what the entries take, as of the last prune and the writes since
    // Last but the observation, so it goes before what the writes touch: it finishes them first.
    std::unique_ptr<base::SerialQueue> writes_;
    base::Observation background_;
};

}  // namespace gfx
