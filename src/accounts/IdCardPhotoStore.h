#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/Types.h"

namespace tvk {

// Identity-card photos are personal data: they stay in a folder of their own in the app home, readable
// by the owner only (folder 0700, files 0600), never in the shared image cache, and go at logout.
// Files are named by a digest of the photo's address. Files are written and removed on the store's write
// queue, never on the main thread; reads see a photo still waiting to be written. Main thread only.
class IdCardPhotoStore {
  public:
    static std::filesystem::path folder();
    static std::filesystem::path pathForURL(const std::string& url);

    // Keeps the photo's file bytes under its address; false for an empty address.
    static bool storePhoto(const std::string& url, const base::Bytes& data);
    static std::optional<base::Bytes> photoData(const std::string& url);
    // Removes the folder with every photo in it.
    static void removeAllPhotos();
};

}  // namespace tvk
