#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/DispatchQueue.h"
#include "platform/gfx/DecodingQueue.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

namespace ui {

// The photo library of this device: the pictures of one folder as a grid of squares, by file name. A tap
// picks the whole picture; "取消" gives up. Files are read and decoded off the main thread, one at a
// time, thumbnails at their size; what is still to come is dropped when the grid goes away.
class PhotoFolderViewController : public ViewController {
  public:
    static constexpr int kColumns = 4;
    static constexpr double kSpacing = 2;

    using PickBlock = std::function<void(const Image& image)>;
    using CancelBlock = std::function<void()>;

    PhotoFolderViewController(std::filesystem::path folder, PickBlock pick, CancelBlock cancel);
    ~PhotoFolderViewController() override;

    // Where files are read and decoded: the pictures' own queue, unless set before the grid shows.
    std::shared_ptr<base::DispatchQueue> workQueue = gfx::decodingQueue();

    const std::vector<std::filesystem::path>& files() const { return files_; }
    const std::vector<std::shared_ptr<ImageView>>& tiles() const { return tiles_; }
    // Picks the file at the index once it is decoded; nothing when it cannot be. Taps while one is
    // being decoded are ignored.
    void pickAt(size_t index);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

  private:
    using Closed = std::shared_ptr<std::atomic<bool>>;
    // Queues the thumbnail of the first tile from index on that has none; the next follows it.
    void loadThumbnail(size_t index, const Closed& closed);
    // Reads and decodes the file on workQueue; done gets the picture on the main thread.
    std::shared_ptr<gfx::QueuedDecode> decode(
        const std::filesystem::path& file,
        std::function<std::optional<gfx::Image>(const base::Bytes&)> decoder,
        std::function<void(std::optional<gfx::Image>)> done);

    std::filesystem::path folder_;
    PickBlock pick_;
    CancelBlock cancel_;
    std::vector<std::filesystem::path> files_;
    std::shared_ptr<ScrollView> scrollView_;
    std::vector<std::shared_ptr<ImageView>> tiles_;
    int thumbnailPixels_ = 0;
    // Set when the grid goes away: the work queued for it stops.
    Closed closed_ = std::make_shared<std::atomic<bool>>(true);
    bool picking_ = false;
    std::shared_ptr<gfx::QueuedDecode> thumbnailDecode_;
    std::shared_ptr<gfx::QueuedDecode> pickDecode_;
};

}  // namespace ui
