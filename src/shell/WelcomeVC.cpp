/*
 * Builds the first-run intro from kPageCount image pages and styles its finish button. The intro
 * is marked as shown as soon as the view loads, and the controller dismisses itself when the intro
 * finishes.
 */
#include "shell/WelcomeVC.h"

#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "shell/MGlobal.h"
#include "widgets/AppColor.h"

namespace tvk {
namespace {

constexpr double kAppearDuration = 0.3;
constexpr double kButtonWidth = 200;
constexpr double kButtonHeight = 40;
constexpr double kButtonTopFromBottom = 100;
constexpr double kButtonRadius = 5;

}  // namespace

std::string WelcomeVC::imageNameWithIndex(int index) {
    const gfx::Rect& screen = ui::Screen::main().bounds();
    // Only an exact 375 × 667 match gets the -667h images; every other size uses the plain names.
    const bool tall = screen.size.width == 375 && screen.size.height == 667;
    return "welcome" + std::to_string(index) + (tall ? "-667h" : "");
}

std::optional<ui::Image> WelcomeVC::imageWithIndex(int index) const {
    return ui::Image::imageNamed(imageNameWithIndex(index));
}

void WelcomeVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
    showIntroWithCrossDissolve();
    // The flag is set as soon as the pages are built, not when the person finishes them.
    MGlobal::setDidShowIntroGuide(true);
}

void WelcomeVC::showIntroWithCrossDissolve() {
    auto root = view();
    const gfx::Rect bounds = root->bounds();
    std::vector<ui::IntroPage> pages;
    // Image names run from welcome1 to welcome3.
    for (int i = 1; i <= kPageCount; ++i) {
        auto image = ui::ImageView::make(bounds);
        image->setImage(imageWithIndex(i));
        pages.push_back({image, std::nullopt});
    }
    intro_ = ui::IntroView::make(bounds, std::move(pages));
    intro_->delegate = std::static_pointer_cast<WelcomeVC>(shared_from_this());
    intro_->pageControl().setPageIndicatorTintColor(gfx::Color::gray());
    intro_->pageControl().setCurrentPageIndicatorTintColor(gfx::Color::orange());

    ui::Button& start = intro_->finishButton();
    start.setTitle(kStartTitle, ui::ControlStateNormal);
    start.setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    start.setBackgroundColor(tabBarTintColor());
    start.layer().cornerRadius = kButtonRadius;
    start.setClipsToBounds(true);
    // The button is centred horizontally, with its top 100 points above the bottom. For 375 × 667
    // bounds this gives x = (375 − 200) / 2 = 87.5 and y = 567.
    start.setFrame({(bounds.width() - kButtonWidth) / 2, bounds.height() - kButtonTopFromBottom, kButtonWidth,
                    kButtonHeight});
    intro_->showInView(*root, kAppearDuration);
}

// Without animation, so the tab frame beneath is usable at once.
void WelcomeVC::introDidFinish(ui::IntroView&) { dismissViewController(false); }

}  // namespace tvk
