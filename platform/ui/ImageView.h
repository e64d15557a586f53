#pragma once

#include <optional>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace ui {

// Shows an image by its content mode, or cycles through animation images on the main loop's clock.
class ImageView : public View {
  public:
    static std::shared_ptr<ImageView> make(const gfx::Rect& frame = {}) {
        return std::make_shared<ImageView>(frame);
    }
    // Sized to the image.
    static std::shared_ptr<ImageView> make(const Image& image);
    explicit ImageView(const gfx::Rect& frame = {});

    const std::optional<Image>& image() const { return image_; }
    void setImage(std::optional<Image> image);
    const std::optional<Image>& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::optional<Image> image) { highlightedImage_ = std::move(image); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }

    const std::vector<Image>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<Image> images) { animationImages_ = std::move(images); }
    // One round through the images; 0 means 1/30 s per image.
    base::TimeInterval animationDuration() const;
    void setAnimationDuration(base::TimeInterval duration) { animationDuration_ = duration; }
    // 0 repeats for ever.
    int animationRepeatCount() const { return repeatCount_; }
    void setAnimationRepeatCount(int count) { repeatCount_ = count; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;

    // The picture a drawing pass shows now: the current animation frame, else the (highlighted) image,
    // stepping through the frames of an animated image. The view's own copy (null for none), so the
    // pixels decoded to draw it stay with the view instead of being decoded again each frame.
    const Image* displayedImage() const;

    gfx::Size sizeThatFits(const gfx::Size& size) const override;

  private:
    std::optional<size_t> frameIndex(size_t count, base::TimeInterval round, base::TimeInterval since) const;

    std::optional<Image> image_;
    std::optional<Image> highlightedImage_;
    bool highlighted_ = false;
    std::vector<Image> animationImages_;
    base::TimeInterval animationDuration_ = 0;
    int repeatCount_ = 0;
    std::optional<base::TimeInterval> animationStart_;
    base::TimeInterval shownSince_ = 0;
};

}  // namespace ui
