#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/base/Types.h"
#include "platform/gfx/Image.h"

namespace ui {

// The pictures of the photo folder, which anyone who can write there fills: only regular files of
// the folder itself, never through a link, and no file larger than a photo can be.
namespace photofolder {

inline constexpr uintmax_t kMaxPhotoBytes = gfx::kMaxPictureBytes;
// A folder of thousands of files shows its first ones only.
inline constexpr size_t kMaxPhotos = 200;

// The PNG and JPEG files of the folder (not its subfolders), sorted by name.
std::vector<std::filesystem::path> photoFiles(const std::filesystem::path& folder);

// The bytes of a file photoFiles listed, read again without following a link; nothing when it is no
// longer a regular file or has grown beyond the bound.
std::optional<base::Bytes> readPhoto(const std::filesystem::path& file);

}  // namespace photofolder
}  // namespace ui
