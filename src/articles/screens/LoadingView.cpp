/*
 * Builds the loading placeholder through a registered interface builder, then runs it in one of
 * two states: an animated frame sequence, or a failure message that turns a touch into a retry
 * call. registerNib adds the builder once under the class name. awakeFromNib loads the frames and
 * starts in the animating state. showErrorTipsLabel switches between the states and turns touches
 * on only for the failure state, so touches reach touchedBlock only while the tips show.
 */
#include "articles/screens/LoadingView.h"

#include <string>

#include "platform/ui/Nib.h"
#include "platform/ui/Touch.h"
#include "widgets/AppColor.h"

namespace tvk {

// The placeholder's interface file.
struct LoadingViewNib {
    // The frame and the 40-point picture size are starting values; layoutSubviews places both
    // subviews again from the real bounds.
    static std::vector<std::shared_ptr<ui::View>> build(ui::Responder*) {
        auto view = std::make_shared<LoadingView>(gfx::Rect{0, 64, 320, 400});
        view->setBackgroundColor(gfx::Color::white());
        view->imageView_ = ui::ImageView::make({0, 0, 40, 40});
        view->tipsLabel_ = ui::Label::make();
        view->tipsLabel_->setText("加载失败，点击屏幕重新加载");
        view->tipsLabel_->setFont(gfx::Font::systemFont(15));
        view->tipsLabel_->setTextColor(colorWithHexString("#999999"));
        view->tipsLabel_->setTextAlignment(gfx::TextAlignment::Center);
        view->addSubview(view->imageView_);
        view->addSubview(view->tipsLabel_);
        return {view};
    }
};

void LoadingView::registerNib() {
    // The guard keeps the first builder registered, so calling this more than once changes
    // nothing.
    if (!ui::Nib::contains(kClassName)) ui::Nib::registerNib(kClassName, &LoadingViewNib::build);
}

void LoadingView::awakeFromNib() {
    std::vector<ui::Image> frames;
    // The frames are named loading1 to loading7; a missing image is skipped, so the animation runs
    // with fewer frames and leaves no gap.
    for (int i = 1; i <= kFrames; ++i) {
        if (auto image = ui::Image::imageNamed("loading" + std::to_string(i))) frames.push_back(*image);
    }
    imageView_->setAnimationImages(std::move(frames));
    imageView_->setAnimationDuration(0.7);
    // Starts in the loading state: picture animating, tips hidden, touches off.
    showErrorTipsLabel(false);
}

void LoadingView::showErrorTipsLabel(bool error) {
    tipsLabel_->setHidden(!error);
    imageView_->setHidden(error);
    if (error) {
        imageView_->stopAnimating();
    } else {
        imageView_->startAnimating();
    }
    // Touches are on only while the tips show, so a tap during loading cannot start a retry.
    setUserInteractionEnabled(error);
}

void LoadingView::layoutSubviews() {
    const gfx::Size size = bounds().size;
    // The picture and the tips share one top, 60 above the vertical center, and only one of them
    // shows at a time. For example, bounds of 320x400 put the picture at (140,140,40,40) and the
    // label at (0,140,320,40).
    imageView_->setFrame({(size.width - 40) / 2, size.height / 2 - 60, 40, 40});
    tipsLabel_->setFrame({0, size.height / 2 - 60, size.width, 40});
}

void LoadingView::touchesEnded(const ui::Touches& touches) {
    // Only a touch that ends on the placeholder retries.
    if (touches.empty() || !pointInside(touches.front()->locationInView(this))) return;
    // The block may be empty.
    if (touchedBlock) touchedBlock();
}

}  // namespace tvk
