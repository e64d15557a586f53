/*
 * Builds and shows the dimmed guide overlays. registerGuides files one builder per guide kind,
 * each calling GuideView::build with icon and text positions worked out from the screen size at
 * build time. showFromNib finds a window, refuses when a view tagged kTag is already on it, then
 * loads the overlay and attaches it at the window's size; buttonTouched fades it out and removes
 * it. HomeGuideView and ArticleGuideView differ only in the interface file they name.
 */
#include "articles/screens/GuideView.h"

#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "widgets/AppColor.h"

namespace tvk {

namespace {

template <class T>
std::vector<std::shared_ptr<ui::View>> buildGuide(const std::string& icon, gfx::Point iconCentre,
                                                  const std::string& text, double textTop) {
    // Built at the screen bounds; showFromNib afterwards sizes it to the window.
    auto guide = std::make_shared<T>(ui::Screen::main().bounds());
    GuideView::build(*guide, icon, iconCentre, text, textTop);
    return {guide};
}

// Each kind is registered only when its name is not yet known, so repeated shows reuse the first
// builder.
void registerGuides() {
    if (!ui::Nib::contains(HomeGuideView::kClassName)) {
        ui::Nib::registerNib(HomeGuideView::kClassName, [](ui::Responder*) {
            // At w = 320 the icon centre is (297.5, 42), so the 44-point ring spans x 275.5 to
            // 319.5.
            const double w = ui::Screen::main().bounds().size.width;
            // Around the channel bar's arrow.
            return buildGuide<HomeGuideView>("icon_nav_expand", gfx::Point{w - 22.5, 42},
                                             "点击箭头管理频道\n左右滑动切换频道", 110);
        });
    }
    if (!ui::Nib::contains(ArticleGuideView::kClassName)) {
        ui::Nib::registerNib(ArticleGuideView::kClassName, [](ui::Responder*) {
            // Positions count from the bottom: on a 568-high screen the icon centre is at y 543,
            // the text starts at 338 and its button at 418.
            const gfx::Size size = ui::Screen::main().bounds().size;
            // Around the share bar's share button.
            return buildGuide<ArticleGuideView>(
                "share_bar_more", gfx::Point{size.width - 50, size.height - 25},
                "分享文章到朋友圈或微博\n朋友阅读就可以获得收益", size.height - 230);
        });
    }
}

}  // namespace

std::shared_ptr<ui::Window> GuideView::keyWindow() {
    auto& app = ui::Application::shared();
    if (auto window = app.keyWindow()) return window;
    if (auto delegate = app.delegate()) return delegate->window();
    return nullptr;
}

void GuideView::build(GuideView& view, const std::string& icon, gfx::Point iconCentre,
                      const std::string& text, double textTop) {
    const double w = view.bounds().size.width;
    // Black at kDimAlpha darkens the screen behind while leaving it visible.
    view.setBackgroundColor(gfx::Color::rgba(0, 0, 0, kDimAlpha));
    view.setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // A missing image only drops the ring; the text and the button still appear.
    if (auto image = ui::Image::imageNamed(icon)) {
        // Subtracting half of the 44-point side centres the square on iconCentre; cornerRadius 22
        // turns it into a circle.
        auto picture = ui::ImageView::make({iconCentre.x - 22, iconCentre.y - 22, 44, 44});
        picture->setImage(*image);
        picture->setContentMode(ui::ContentMode::Center);
        picture->layer().borderWidth = 2;
        picture->layer().borderColor = gfx::Color::white();
        picture->layer().cornerRadius = 22;
        view.addSubview(picture);
    }
    // The text keeps 30 points on each side; zero lines lets it wrap over as many lines as it
    // needs.
    auto label = ui::Label::make({30, textTop, w - 60, 60});
    label->setText(text);
    label->setNumberOfLines(0);
    label->setFont(gfx::Font::boldSystemFont(18));
    label->setTextColor(gfx::Color::white());
    label->setTextAlignment(gfx::TextAlignment::Center);
    view.addSubview(label);

    // The 120-wide button is centred, at x 100 when w = 320, and sits 80 points below the text's
    // top, 20 under the 60-high text box.
    auto button = ui::Button::make({(w - 120) / 2, textTop + 80, 120, 40});
    button->setTitle("我知道了", ui::ControlStateNormal);
    button->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    button->layer().borderWidth = 1;
    button->layer().borderColor = gfx::Color::white();
    button->layer().cornerRadius = 20;
    button->addTarget(&view, &GuideView::buttonTouched, ui::ControlEventTouchUpInside);
    view.addSubview(button);
    view.button_ = button;
}

bool GuideView::showFromNib(const std::string& nibName) {
    auto window = keyWindow();
    // Any view tagged kTag counts as a guide already up, so showFromNib never stacks two overlays.
    if (!window || window->viewWithTag(kTag)) return false;
    registerGuides();
    auto guide = ui::Nib::loadLastView(nibName);
    if (!guide) return false;
    // The window's size is used because it can differ from the screen bounds the builder used.
    guide->setFrame(window->bounds());
    guide->setTag(kTag);
    window->addSubview(guide);
    return true;
}

void GuideView::buttonTouched() {
    // The captured self keeps the overlay alive until the completion block has removed it.
    auto self = sharedView();
    // As every covering view that animates away: nothing beneath takes a touch until it is gone.
    if (ui::View::areAnimationsEnabled()) ui::Application::shared().ignoreInteractionEventsFor(kFadeDuration);
    ui::View::animateWithDuration(
        kFadeDuration, [self] { self->setAlpha(0); }, [self](bool) { self->removeFromSuperview(); });
}

bool HomeGuideView::show() { return showFromNib(kClassName); }

bool ArticleGuideView::show() { return showFromNib(kClassName); }

}  // namespace tvk
