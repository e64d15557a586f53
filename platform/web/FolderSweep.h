#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace web {

// Where an open directory lies: its file system, and the mount it was reached through (nothing when the
// system does not say). A folder bound elsewhere on the same file system shares the device, not the mount.
struct MountPlace {
    dev_t device = 0;
    std::optional<uint64_t> mountId;
};

// Whether a directory met in a sweep lies on the swept folder's own mount, given where each lies.
using SameMount = std::function<bool(const std::filesystem::path& directory, const MountPlace& place,
                                     const MountPlace& folder)>;

bool sameMount(const std::filesystem::path&, const MountPlace& place, const MountPlace& folder);

// Removes `folder` and what it holds on its own mount, following no link: a directory of another mount
// (a file system mounted in it, or a folder bound into it) stays as it is, with all it holds, and so do
// the folders above it. True when the folder is gone.
bool sweepFolder(const std::filesystem::path& folder, const SameMount& sameMount = web::sameMount);

}  // namespace web
