/*
 * Builds the load-more indicator: a title label as wide as the view, and a gray spinner at the
 * label's left.
 */
#include "widgets/InfiniteView.h"

#include "widgets/RefreshTitleLabel.h"

namespace tvk {

InfiniteView::InfiniteView(const gfx::Rect& frame, const std::string& title) : ui::View(frame) {
    setTag(kTag);
    label_ = makeRefreshTitleLabel(bounds().size.width, 100, title);
    addSubview(label_);

    loadingView_ = ui::ActivityIndicatorView::make(ui::ActivityIndicatorStyle::Gray);
    // The 28-wide spinner starts 25 left of the label's frame, so it overlaps that frame by 3.
    loadingView_->setFrame({label_->frame().origin.x - 25, 16, 28, 28});
    addSubview(loadingView_);
}

}  // namespace tvk
