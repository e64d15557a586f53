#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

namespace ui {

// The photo library of this device: the pictures of one folder as a grid of squares, by file name. A tap
// picks the whole picture; "取消" gives up. Thumbnails are decoded off the main thread.
class PhotoFolderViewController : public ViewController {
  public:
    static constexpr int kColumns = 4;
    static constexpr double kSpacing = 2;
    // A folder of thousands of files shows its first ones only.
    static constexpr size_t kMaxPhotos = 200;

    using PickBlock = std::function<void(const Image& image)>;
    using CancelBlock = std::function<void()>;

    PhotoFolderViewController(std::filesystem::path folder, PickBlock pick, CancelBlock cancel);

    // The PNG and JPEG files of the folder (not its subfolders), sorted by name.
    static std::vector<std::filesystem::path> photoFiles(const std::filesystem::path& folder);

    const std::vector<std::filesystem::path>& files() const { return files_; }
    const std::vector<std::shared_ptr<ImageView>>& tiles() const { return tiles_; }
    // Picks the file at the index; nothing when it cannot be decoded.
    void pickAt(size_t index);

    void viewDidLoad() override;

  private:
    std::filesystem::path folder_;
    PickBlock pick_;
    CancelBlock cancel_;
    std::vector<std::filesystem::path> files_;
    std::shared_ptr<ScrollView> scrollView_;
    std::vector<std::shared_ptr<ImageView>> tiles_;
};

}  // namespace ui
