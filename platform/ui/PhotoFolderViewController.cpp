/*
 * Shows the folder's pictures as a grid of tiles and decodes them off the main thread. viewDidLoad
 * lists the files once and lays out one tile per file. Each appearance makes a fresh closed_ token
 * and starts a chain: loadThumbnail queues one thumbnail through decode, and its completion queues
 * the next. A tap goes through pickAt, which decodes the whole picture the same way and hands it
 * to pick_. Disappearing or destruction sets the token and cancels both pending decodes, so late
 * completions do nothing.
 */
#include "platform/ui/PhotoFolderViewController.h"

#include <limits>

#include "platform/base/RunLoop.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PhotoFolder.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace ui {

PhotoFolderViewController::PhotoFolderViewController(std::filesystem::path folder, PickBlock pick,
                                                     CancelBlock cancel)
    : folder_(std::move(folder)), pick_(std::move(pick)), cancel_(std::move(cancel)) {}

// Completions hold the controller only weakly but share this token, so setting it also stops any
// that run after this.
PhotoFolderViewController::~PhotoFolderViewController() {
    *closed_ = true;
    for (const auto& decode : {thumbnailDecode_, pickDecode_})
        if (decode) decode->cancel();
}

void PhotoFolderViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle("照片");
    view()->setBackgroundColor(gfx::Color::white());
    navigationItem().setRightBarButtonItem(
        BarButtonItem::withSystemItem(BarButtonSystemItem::Cancel, [this](BarButtonItem&) {
            if (cancel_) cancel_();
        }));

    // Listed once per load; tile indexes match file indexes, and the tap and thumbnail callbacks
    // rely on that.
    files_ = photofolder::photoFiles(folder_);
    const gfx::Size size = view()->bounds().size;
    if (files_.empty()) {
        auto empty = Label::make({0, size.height / 2 - 20, size.width, 40});
        empty->setText("没有照片");
        empty->setTextColor(gfx::Color::gray());
        empty->setTextAlignment(gfx::TextAlignment::Center);
        view()->addSubview(empty);
        // Where the pictures would have come from, so the member knows where to put some.
        auto where = Label::make({20, size.height / 2 + 20, size.width - 40, 60});
        where->setText("在 " + folder_.string() + " 中没有找到 PNG 或 JPEG 图片");
        where->setFont(gfx::Font::systemFont(13));
        where->setNumberOfLines(0);
        where->setTextColor(gfx::Color::gray());
        where->setTextAlignment(gfx::TextAlignment::Center);
        view()->addSubview(where);
        return;
    }

    scrollView_ = ScrollView::make(view()->bounds());
    scrollView_->setAlwaysBounceVertical(true);
    view()->addSubview(scrollView_);
    // For a view 375 points wide: (375 − 2 × 5) / 4 = 91.25 points a side, so thumbnails are
    // decoded at 182 pixels.
    const double side = (size.width - kSpacing * (kColumns + 1)) / kColumns;
    thumbnailPixels_ = static_cast<int>(side * 2);
    std::weak_ptr<ViewController> weak = sharedController();
    for (size_t i = 0; i < files_.size(); ++i) {
        // With four columns, file 5 lands at column 1, row 1: x = y = 2 + 93.25 = 95.25.
        const double x = kSpacing + static_cast<double>(i % kColumns) * (side + kSpacing);
        const double y = kSpacing + static_cast<double>(i / kColumns) * (side + kSpacing);
        auto tile = ImageView::make({x, y, side, side});
        tile->setBackgroundColor(gfx::Color::rgb(0.93, 0.93, 0.93));
        tile->setContentMode(ContentMode::ScaleAspectFill);
        tile->setClipsToBounds(true);
        tile->setUserInteractionEnabled(true);
        auto tap = TapGestureRecognizer::make();
        // Holds only a weak reference, so the tile's recognizer does not keep the controller
        // alive.
        tap->addTarget(this, [weak, i](GestureRecognizer&) {
            if (auto screen = std::static_pointer_cast<PhotoFolderViewController>(weak.lock()))
                screen->pickAt(i);
        });
        tile->addGestureRecognizer(tap);
        scrollView_->addSubview(tile);
        tiles_.push_back(tile);
    }
    // Rounds up: 9 files make 3 rows, a content height of 2 + 3 × 93.25 = 281.75.
    const size_t rows = (files_.size() + kColumns - 1) / kColumns;
    scrollView_->setContentSize({size.width, kSpacing + static_cast<double>(rows) * (side + kSpacing)});
}

void PhotoFolderViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Only restarts when closed: the token starts set, so the first appearance loads, and a second
    // appearance without a disappearance does not start another chain.
    if (!*closed_) return;
    // A new token, because completions from the previous appearance still hold the old one, which
    // stays set.
    closed_ = std::make_shared<std::atomic<bool>>(false);
    loadThumbnail(0, closed_);
}

void PhotoFolderViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    *closed_ = true;
    // A decode still waiting for memory never starts; one running ends for nobody.
    for (auto* decode : {&thumbnailDecode_, &pickDecode_}) {
        if (*decode) (*decode)->cancel();
        decode->reset();
    }
    // The pick's completion will not run to clear it, so every later tap would otherwise be
    // ignored.
    picking_ = false;
}

std::shared_ptr<gfx::QueuedDecode> PhotoFolderViewController::decode(
    const std::filesystem::path& file, std::function<std::optional<gfx::Image>(const base::Bytes&)> decoder,
    std::function<void(std::optional<gfx::Image>)> done) {
    // The file is read and weighed on the queue; its decode then waits for the decoders' memory without
    // holding a thread of the queue.
    auto data = std::make_shared<std::optional<base::Bytes>>();
    return gfx::QueuedDecode::start(
        [data, file] {
            *data = photofolder::readPhoto(file);
            // The memory estimate makes the decode wait its turn; an unreadable file asks for none
            // and its decode step yields nothing.
            return *data ? gfx::decoderMemory(**data) : 0;
        },
        [data, decoder = std::move(decoder), done = std::move(done)] {
            std::optional<gfx::Image> image = *data ? decoder(**data) : std::nullopt;
            // Frees the file's bytes as soon as the picture exists, before the hop to the main
            // thread.
            data->reset();
            base::dispatchMain([done, image = std::move(image)] { done(image); });
        },
        std::numeric_limits<base::TimeInterval>::infinity(), workQueue);
}

void PhotoFolderViewController::loadThumbnail(size_t index, const Closed& closed) {
    while (index < tiles_.size() && tiles_[index]->image()) ++index;
    if (index >= tiles_.size() || *closed) return;
    std::weak_ptr<ViewController> weak = sharedController();
    const int pixels = thumbnailPixels_;
    thumbnailDecode_ = decode(
        files_[index], [pixels](const base::Bytes& data) { return gfx::decodeImageThumbnail(data, pixels); },
        [weak, closed, index](std::optional<gfx::Image> thumbnail) {
            auto screen = std::static_pointer_cast<PhotoFolderViewController>(weak.lock());
            if (!screen || *closed) return;
            if (thumbnail) screen->tiles_[index]->setImage(Image(*thumbnail));
            // Continues after a failed thumbnail too, leaving that tile with only its background.
            screen->loadThumbnail(index + 1, closed);
        });
}

void PhotoFolderViewController::pickAt(size_t index) {
    if (index >= files_.size() || picking_) return;
    picking_ = true;
    std::weak_ptr<ViewController> weak = sharedController();
    pickDecode_ = decode(
        files_[index], [](const base::Bytes& data) { return gfx::decodeImage(data); },
        [weak, closed = closed_](std::optional<gfx::Image> photo) {
            auto screen = std::static_pointer_cast<PhotoFolderViewController>(weak.lock());
            if (!screen || *closed) return;
            screen->picking_ = false;
            if (photo && screen->pick_) screen->pick_(Image(*photo));
        });
}

}  // namespace ui
