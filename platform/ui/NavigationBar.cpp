#include "platform/ui/NavigationBar.h"

namespace ui {

NavigationBar::NavigationBar(const gfx::Rect& frame)
    : View(frame), background_(ImageView::make()), hairline_(ImageView::make()) {
    background_->addSubview(hairline_);
    hairline_->setBackgroundColor(gfx::Color::black().withAlpha(0.3));
    addSubview(background_);
}

bool NavigationBar::showsBackButton() const {
    NavigationItem* top = topItem();
    return backItem() && top->leftBarButtonItems().empty() && !top->hidesBackButton();
}

std::string NavigationBar::backButtonTitle() const {
    NavigationItem* back = backItem();
    if (!back) return {};
    if (auto& item = back->backBarButtonItem()) return item->title();
    return back->title().empty() ? kDefaultBackTitle : back->title();
}

bool NavigationBar::tapBackButton() {
    if (!showsBackButton() || !onBackButton) return false;
    auto handler = onBackButton;
    handler();
    return true;
}

void NavigationBar::layoutSubviews() {
    gfx::Size size = bounds().size;
    // The background reaches up under the status bar.
    background_->setFrame({0, -20, size.width, size.height + 20});
    hairline_->setFrame({0, size.height + 20, size.width, 0.5});
}

}  // namespace ui
