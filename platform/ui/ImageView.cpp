/*
 * Picks the picture an ImageView shows at the current uptime. While animating, animationImages_
 * run from startAnimating's time. Otherwise it shows the image, or the highlighted image when it
 * has one, and for an image with frames a frame chosen by the time since setImage. displayedImage
 * works the frame out on each call from the clock.
 */
#include "platform/ui/ImageView.h"

#include <cmath>

#include "platform/base/RunLoop.h"

namespace ui {

ImageView::ImageView(const gfx::Rect& frame) : View(frame) {
    // Takes no touches by default.
    setUserInteractionEnabled(false);
    shownSince_ = base::uptime();
}

std::shared_ptr<ImageView> ImageView::make(const Image& image) {
    auto view = std::make_shared<ImageView>(gfx::Rect{{0, 0}, image.size()});
    view->setImage(image);
    return view;
}

void ImageView::setImage(std::optional<Image> image) {
    image_ = std::move(image);
    // Restarts an animated image from its first frame.
    shownSince_ = base::uptime();
    setNeedsDisplay();
}

base::TimeInterval ImageView::animationDuration() const {
    if (animationDuration_ > 0) return animationDuration_;
    // The default is 30 frames per second: 15 images take 0.5 s.
    return animationImages_.size() / 30.0;
}

void ImageView::startAnimating() {
    if (animationImages_.empty()) return;
    animationStart_ = base::uptime();
}

void ImageView::stopAnimating() { animationStart_.reset(); }

bool ImageView::isAnimating() const {
    if (!animationStart_ || animationImages_.empty()) return false;
    // A repeat count of 0 animates until stopAnimating.
    if (repeatCount_ == 0) return true;
    // With 3 repeats of 0.5 s, it stops counting as animating 1.5 s after the start.
    return base::uptime() - *animationStart_ < repeatCount_ * animationDuration();
}

std::optional<size_t> ImageView::frameIndex(size_t count, base::TimeInterval round,
                                            base::TimeInterval since) const {
    if (count == 0) return std::nullopt;
    // A round of zero or less shows the first frame.
    if (round <= 0) return 0;
    double elapsed = base::uptime() - since;
    // With 4 frames, a 1.0 s round and 2.6 s elapsed, fmod gives 0.6, which times 4 is 2.4, so
    // index 2.
    auto index = static_cast<size_t>(std::floor(std::fmod(elapsed, round) / round * count));
    // The clamp keeps a rounding result of count inside the frames.
    return std::min(index, count - 1);
}

const Image* ImageView::displayedImage() const {
    if (isAnimating())
        return &animationImages_[*frameIndex(animationImages_.size(), animationDuration(), *animationStart_)];
    // The highlighted image is used only when one is set.
    const auto& shown = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
    if (!shown) return nullptr;
    if (shown->images().empty()) return &*shown;
    const auto& frames = shown->images();
    return &frames[*frameIndex(frames.size(), shown->duration(), shownSince_)];
}

gfx::Size ImageView::sizeThatFits(const gfx::Size& size) const {
    return image_ ? image_->size() : gfx::Size{};
}

}  // namespace ui
