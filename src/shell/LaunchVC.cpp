#include "shell/LaunchVC.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/MBaiduAd.h"

namespace tvk {

void LaunchVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(gfx::Color::white());
    const double w = root->bounds().size.width;
    const double h = root->bounds().size.height;
    const double c = w / 2;

    // The launch image is 23/16 of the width tall; for example, a width of 320 gives 460.
    auto launchImage = ui::ImageView::make({0, 0, w, w * 23 / 16});
    launchImage->setImage(ui::Image::imageNamed("launch.png"));
    launchImage->setContentMode(ui::ContentMode::ScaleAspectFit);
    root->addSubview(launchImage);

    // The container leaves kCopyrightBand at the bottom. The logo and label below are placed past
    // its height; for example, with h = 568 the container is 475 tall and the logo starts at 481.
    launchAdView_ = ui::View::make({0, 0, w, h - kCopyrightBand});
    auto logo = ui::ImageView::make({c - 75, h - 87, 150, 60});
    logo->setImage(ui::Image::imageNamed("copyright_logo.png"));
    logo->setContentMode(ui::ContentMode::ScaleAspectFit);
    launchAdView_->addSubview(logo);
    // The label is 150 wide, centered on c + 1, with its middle 14 points above the bottom edge.
    auto copyright = ui::Label::make({c + 1 - 75, h - 14 - 7.5, 150, 15});
    copyright->setText(kCopyright);
    copyright->setTextColor(gfx::Color::lightGray());
    copyright->setFont(gfx::Font::systemFont(12));
    copyright->setTextAlignment(gfx::TextAlignment::Center);
    launchAdView_->addSubview(copyright);
    root->addSubview(launchAdView_);

    skipButton_ = ui::Button::make({w - 75, 20, 60, 25});
    skipButton_->setTitle(kSkipTitle, ui::ControlStateNormal);
    skipButton_->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    skipButton_->titleLabel()->setFont(gfx::Font::systemFont(14));
    skipButton_->setBackgroundColor(gfx::Color::rgba(1.0 / 255, 1.0 / 255, 1.0 / 255, 0.8));
    skipButton_->setHidden(true);
    skipButton_->addTarget(this, &LaunchVC::passButtonTouched, ui::ControlEventTouchUpInside);
    root->addSubview(skipButton_);

    std::weak_ptr<LaunchVC> weak = std::static_pointer_cast<LaunchVC>(shared_from_this());
    // When a splash is shown, the skip button appears. When none is shown, the screen finishes at
    // once.
    MBaiduAd::startAdSplashWithView(launchAdView_, [weak](bool shown) {
        auto self = weak.lock();
        if (!self) return;
        self->skipButton_->setHidden(!shown);
        if (!shown) self->runCompletion();
    });
}

void LaunchVC::passButtonTouched() { runCompletion(); }

void LaunchVC::runCompletion() {
    // The block replaces this screen, which may free it: run a copy.
    if (auto block = launchCompletionBlock_) block();
}

}  // namespace tvk
