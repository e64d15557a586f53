#pragma once

#include <filesystem>
#include <memory>

namespace web {

// The one folder a running browser writes in (its profile, caches, home and XDG folders), made in the
// app's caches and removed when it goes. A folder is held by a lock on a file in it for its whole
// life: another app's browser beside this one keeps its own, and the folder a killed app left behind
// is held by nobody and removed when the next one is made.
class BrowserFolder {
  public:
    static constexpr const char* kPrefix = "web-engine-";

    // A new folder in `parent`, after removing the folders there that no running app holds; nothing
    // when it cannot be made and locked.
    static std::unique_ptr<BrowserFolder> make(const std::filesystem::path& parent);
    // Removes the folders in `parent` that no running app holds: at the app's start, so that a killed
    // app's folder goes even in a run that opens no page.
    static void removeUnheld(const std::filesystem::path& parent);
    ~BrowserFolder();
    BrowserFolder(const BrowserFolder&) = delete;
    BrowserFolder& operator=(const BrowserFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    BrowserFolder(std::filesystem::path path, int lockFd) : path_(std::move(path)), lockFd_(lockFd) {}

    std::filesystem::path path_;
    int lockFd_ = -1;
};

}  // namespace web
