#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>

namespace web {

// Whether a directory met in a sweep lies on the swept folder's own file system, given its device and
// the folder's.
using SameFileSystem =
    std::function<bool(const std::filesystem::path& directory, dev_t device, dev_t folderDevice)>;

inline bool sameDevice(const std::filesystem::path&, dev_t device, dev_t folderDevice) {
    return device == folderDevice;
}

// Removes `folder` and what it holds on its own file system, following no link: a directory of another
// file system (something mounted in it) stays as it is, with all it holds, and so do the folders above
// it. True when the folder is gone.
bool sweepFolder(const std::filesystem::path& folder, const SameFileSystem& sameFileSystem = sameDevice);

}  // namespace web
