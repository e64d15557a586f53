#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/Value.h"

namespace base {

// A persistent key-value store: one file per key in one folder, values archived with their kind, no
// expiry. Every write replaces its file atomically, so several threads (or processes) may read and write
// at once and a crash never leaves a half-written entry.
class FileCache {
public:
    // A store in folder; the folder is made on the first write, with folderMode when given.
    explicit FileCache(std::filesystem::path folder,
                       std::optional<std::filesystem::perms> folderMode = std::nullopt);
    // A store named name in the caches folder of the app home.
    static FileCache named(const std::string& name);

    const std::filesystem::path& folder() const { return folder_; }

    // False when the value cannot be archived (an error value) or the file cannot be written; the old
    // entry then stays.
    bool setObject(const Value& value, const std::string& key) const;
    // Nothing when there is no entry or it cannot be read back.
    std::optional<Value> objectForKey(const std::string& key) const;
    // True when the entry is gone afterwards.
    bool removeObjectForKey(const std::string& key) const;

    // The file name of a key: letters, digits, '-', '_' and inner '.' stay as they are, every other
    // byte becomes %XX, so the name is safe and distinct for each key; long keys use a digest instead.
    static std::string fileNameForKey(const std::string& key);

private:
    bool ensureFolder() const;

    std::filesystem::path folder_;
    std::optional<std::filesystem::perms> folderMode_;
};

}  // namespace base
