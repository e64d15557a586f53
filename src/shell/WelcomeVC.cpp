#include "shell/WelcomeVC.h"

#include <cmath>

#include "platform/base/Format.h"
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
constexpr double kDotsHeight = 20;
constexpr double kDotsBottomMargin = 30;

}  // namespace

std::string WelcomeVC::imageNameWithIndex(int index) {
    const gfx::Rect& screen = ui::Screen::main().bounds();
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
    MGlobal::setDidShowIntroGuide(true);
}

void WelcomeVC::showIntroWithCrossDissolve() {
    auto root = view();
    const gfx::Rect bounds = root->bounds();
    const double w = bounds.size.width;
    const double h = bounds.size.height;

    intro_ = ui::View::make(bounds);
    intro_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    pages_ = std::make_shared<ui::ScrollView>(bounds);
    pages_->setPagingEnabled(true);
    pages_->setBounces(false);
    pages_->setShowsHorizontalScrollIndicator(false);
    pages_->setContentSize({w * kPageCount, h});
    pages_->setDelegate(std::static_pointer_cast<WelcomeVC>(shared_from_this()));
    for (int i = 0; i < kPageCount; ++i) {
        auto image = ui::ImageView::make({w * i, 0, w, h});
        image->setImage(imageWithIndex(i + 1));
        image->setContentMode(ui::ContentMode::ScaleAspectFill);
        image->setClipsToBounds(true);
        pages_->addSubview(image);
    }

    // On the last page only: it scrolls in with that page.
    startButton_ = ui::Button::make({w * (kPageCount - 1) + (w - kButtonWidth) / 2, h - kButtonTopFromBottom,
                                     kButtonWidth, kButtonHeight});
    startButton_->setTitle(kStartTitle, ui::ControlStateNormal);
    startButton_->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    startButton_->setBackgroundColor(tabBarTintColor());
    startButton_->layer().cornerRadius = 5;
    startButton_->setClipsToBounds(true);
    startButton_->addTarget(this, &WelcomeVC::introDidFinish, ui::ControlEventTouchUpInside);
    pages_->addSubview(startButton_);
    intro_->addSubview(pages_);

    pageControl_ =
        std::make_shared<ui::PageControl>(gfx::Rect{0, h - kDotsBottomMargin - kDotsHeight, w, kDotsHeight});
    pageControl_->setNumberOfPages(kPageCount);
    pageControl_->setPageIndicatorTintColor(gfx::Color::gray());
    pageControl_->setCurrentPageIndicatorTintColor(gfx::Color::orange());
    pageControl_->setUserInteractionEnabled(false);
    intro_->addSubview(pageControl_);

    intro_->setAlpha(0);
    root->addSubview(intro_);
    std::weak_ptr<ui::View> weakIntro = intro_;
    ui::View::animateWithDuration(kAppearDuration, [weakIntro] {
        if (auto intro = weakIntro.lock()) intro->setAlpha(1);
    });
}

void WelcomeVC::scrollViewDidScroll(ui::ScrollView& scrollView) {
    const double w = scrollView.bounds().size.width;
    if (w <= 0) return;
    const int page = static_cast<int>(std::lround(scrollView.contentOffset().x / w));
    pageControl_->setCurrentPage(std::clamp(page, 0, kPageCount - 1));
}

void WelcomeVC::introDidFinish() { dismissViewController(false); }

}  // namespace tvk
