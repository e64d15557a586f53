/*
 * Reads the loading GIF from the main bundle once, decoding every frame. A single frame becomes a
 * still image, and several become an animated image. Each indicator tags itself, adds the title
 * label, and puts the image to the label's left.
 */
#include "widgets/PullRefreshView.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/Bundle.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/ui/Screen.h"
#include "widgets/RefreshTitleLabel.h"

namespace tvk {

namespace {

std::optional<ui::Image> loadGif(const std::string& name) {
    auto path = base::Bundle::main().pathForResource(name, "gif");
    if (!path) return std::nullopt;
    auto data = base::readWholeFile(*path);
    if (!data) return std::nullopt;
    // A GIF's pixels are points at scale 1; the frames keep their own durations.
    std::vector<ui::Image> frames;
    // The animation's total length is the sum of the frame durations.
    base::TimeInterval duration = 0;
    for (auto& frame : gfx::decodeImageFrames(*data)) {
        frames.emplace_back(std::move(frame.image));
        duration += frame.duration;
    }
    if (frames.empty()) return std::nullopt;
    // One frame needs no animation wrapper.
    if (frames.size() == 1) return frames.front();
    return ui::Image::animatedImage(std::move(frames), duration);
}

}  // namespace

const std::optional<ui::Image>& PullRefreshView::gifImage() {
    // Built on first call only; later calls and every indicator share the same result, including
    // when it is empty.
    static const std::optional<ui::Image> image = loadGif("push_loading");
    return image;
}

PullRefreshView::PullRefreshView(const gfx::Rect& frame, const std::string& title) : ui::View(frame) {
    setTag(kTag);
    label_ = makeRefreshTitleLabel(bounds().size.width, 120, title);
    addSubview(label_);

    // The 28-point square starts 15 points left of the label's frame and 16 points down.
    imageView_ = ui::ImageView::make({label_->frame().origin.x - 15, 16, 28, 28});
    imageView_->setImage(gifImage());
    addSubview(imageView_);
}

}  // namespace tvk
