#include "platform/ui/PhotoFolderViewController.h"

#include <algorithm>
#include <cctype>

#include "platform/base/AtomicFile.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace ui {

namespace {

bool isPhotoName(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

std::optional<gfx::Image> decodeFile(const std::filesystem::path& path) {
    auto data = base::readWholeFile(path);
    return data ? gfx::decodeImage(*data) : std::nullopt;
}

}  // namespace

PhotoFolderViewController::PhotoFolderViewController(std::filesystem::path folder, PickBlock pick,
                                                     CancelBlock cancel)
    : folder_(std::move(folder)), pick_(std::move(pick)), cancel_(std::move(cancel)) {}

std::vector<std::filesystem::path> PhotoFolderViewController::photoFiles(
    const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && isPhotoName(it->path())) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    if (files.size() > kMaxPhotos) files.resize(kMaxPhotos);
    return files;
}

void PhotoFolderViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle("照片");
    view()->setBackgroundColor(gfx::Color::white());
    navigationItem().setRightBarButtonItem(
        BarButtonItem::withTitle("取消", BarButtonItemStyle::Plain, [this](BarButtonItem&) {
            if (cancel_) cancel_();
        }));

    files_ = photoFiles(folder_);
    const gfx::Size size = view()->bounds().size;
    if (files_.empty()) {
        auto empty = Label::make({0, size.height / 2 - 20, size.width, 40});
        empty->setText("没有照片");
        empty->setTextColor(gfx::Color::gray());
        empty->setTextAlignment(gfx::TextAlignment::Center);
        view()->addSubview(empty);
        return;
    }

    scrollView_ = ScrollView::make(view()->bounds());
    scrollView_->setAlwaysBounceVertical(true);
    view()->addSubview(scrollView_);
    const double side = (size.width - kSpacing * (kColumns + 1)) / kColumns;
    std::weak_ptr<ViewController> weak = sharedController();
    for (size_t i = 0; i < files_.size(); ++i) {
        const double x = kSpacing + static_cast<double>(i % kColumns) * (side + kSpacing);
        const double y = kSpacing + static_cast<double>(i / kColumns) * (side + kSpacing);
        auto tile = ImageView::make({x, y, side, side});
        tile->setBackgroundColor(gfx::Color::rgb(0.93, 0.93, 0.93));
        tile->setContentMode(ContentMode::ScaleAspectFill);
        tile->setClipsToBounds(true);
        tile->setUserInteractionEnabled(true);
        auto tap = TapGestureRecognizer::make();
        tap->addTarget(this, [weak, i](GestureRecognizer&) {
            if (auto screen = std::static_pointer_cast<PhotoFolderViewController>(weak.lock()))
                screen->pickAt(i);
        });
        tile->addGestureRecognizer(tap);
        scrollView_->addSubview(tile);
        tiles_.push_back(tile);

        // A small copy for the grid, made off the main thread.
        const int pixels = static_cast<int>(side * 2);
        std::weak_ptr<ImageView> weakTile = tile;
        base::DispatchQueue::global()->async([path = files_[i], pixels, weakTile] {
            auto image = decodeFile(path);
            if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0) return;
            const double scale =
                static_cast<double>(pixels) / std::min(image->pixelWidth(), image->pixelHeight());
            if (scale < 1) {
                image = gfx::resize(*image, std::max(1, static_cast<int>(image->pixelWidth() * scale)),
                                    std::max(1, static_cast<int>(image->pixelHeight() * scale)));
            }
            base::dispatchMain([weakTile, thumbnail = *image] {
                if (auto shown = weakTile.lock()) shown->setImage(Image(thumbnail));
            });
        });
    }
    const size_t rows = (files_.size() + kColumns - 1) / kColumns;
    scrollView_->setContentSize({size.width, kSpacing + static_cast<double>(rows) * (side + kSpacing)});
}

void PhotoFolderViewController::pickAt(size_t index) {
    if (index >= files_.size()) return;
    auto image = decodeFile(files_[index]);
    if (image && pick_) pick_(Image(*image));
}

}  // namespace ui
