#pragma once

#include <filesystem>
#include <optional>

#include "platform/base/Types.h"

namespace base {

// Replaces the file at path with data, or leaves the old file as it was: the bytes go to a temporary
// file beside it (owner read/write only), are flushed to disk, and the temporary is renamed over the path.
// Readers see the old contents or the new, never a part. The folder must exist.
bool writeFileAtomically(const std::filesystem::path& path, const Bytes& data);

// Writes all of data to an open descriptor, going on after interrupted writes; false on a failed write.
bool writeAll(int fd, const Bytes& data);

// The whole file, or nothing when it cannot be read.
std::optional<Bytes> readWholeFile(const std::filesystem::path& path);

// Temporary files of unfinished writes start with the prefix and hold the marker; no finished entry does.
inline constexpr char kTemporaryFilePrefix = '.';
inline constexpr const char* kTemporaryFileMarker = ".tmp-";

// Removes the temporaries of writes into folder whose writer died (killed mid-write); a live writer's
// file stays.
void removeStaleTemporaries(const std::filesystem::path& folder);

}  // namespace base
