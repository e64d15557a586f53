#include "widgets/InfiniteView.h"

namespace tvk {

InfiniteView::InfiniteView(const gfx::Rect& frame, const std::string& title) : ui::View(frame) {
    setTag(kTag);
    label_ = ui::Label::make({80, 10, 100, 40});
    label_->setCenter({bounds().size.width / 2, label_->center().y});
    label_->setTextAlignment(gfx::TextAlignment::Center);
    label_->setFont(gfx::Font::systemFont(14));
    label_->setTextColor(gfx::Color::lightGray());
    label_->setText(title);
    addSubview(label_);

    loadingView_ = ui::ActivityIndicatorView::make(ui::ActivityIndicatorStyle::Gray);
    loadingView_->setFrame({label_->frame().origin.x - 25, 16, 28, 28});
    addSubview(loadingView_);
}

}  // namespace tvk
