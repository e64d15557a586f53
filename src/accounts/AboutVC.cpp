/*
 * Builds the about screen in code: a centred 80-point logo and, 16 points under it, a centred
 * label holding the app's name and version, both placed at fixed offsets below the 64-point top
 * bar. Each time the screen appears it shows the navigation bar again, whatever state an earlier
 * screen left it in.
 */
#include "accounts/AboutVC.h"

#include "core/util/AppVersion.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "widgets/AppColor.h"

namespace tvk {

void AboutVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("关于Tovika");
    view()->setBackgroundColor(lightLightGrayColor());
    const double width = view()->bounds().size.width;

    auto logo = ui::ImageView::make();
    logo->setImage(ui::Image::imageNamed("tovika_logo"));
    logo->setContentMode(ui::ContentMode::ScaleAspectFit);
    // Centred across the width: on a 320-point view the logo starts at x = 120, and 64 + 60 puts
    // it 60 points under the top bar.
    logo->setFrame({(width - 80) / 2, 64 + 60, 80, 80});
    view()->addSubview(logo);

    versionLabel_ = ui::Label::make();
    versionLabel_->setFrame({0, 64 + 60 + 80 + 16, width, 24});
    versionLabel_->setTextAlignment(gfx::TextAlignment::Center);
    versionLabel_->setFont(gfx::Font::systemFont(16));
    versionLabel_->setTextColor(lessBlackColor());
    // When no version can be read, the label still shows the name with an empty version, as
    // "Tovika  v".
    versionLabel_->setText("Tovika  v" + appVersion().value_or(""));
    view()->addSubview(versionLabel_);
}

void AboutVC::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

}  // namespace tvk
