/*
 * Builds the paged scroll view for tab screens and rounds a horizontal offset to the nearest page
 * index.
 */
#include "widgets/PagedTabsVC.h"

namespace tvk {

std::shared_ptr<ui::ScrollView> makePagingScrollView(const gfx::Rect& frame) {
    auto scrollView = ui::ScrollView::make(frame);
    scrollView->setPagingEnabled(true);
    scrollView->setBounces(false);
    scrollView->setShowsHorizontalScrollIndicator(false);
    scrollView->setShowsVerticalScrollIndicator(false);
    scrollView->setScrollsToTop(false);
    scrollView->setClipsToBounds(true);
    return scrollView;
}

long nearestPage(double offsetX, double width) {
    // Shifting by half a page before flooring rounds to the nearest page. Width 320 at offset 500
    // gives floor(340/320) + 1 = 2; offset 0 gives floor(-0.5) + 1 = 0.
    return static_cast<long>(std::floor((offsetX - width / 2) / width)) + 1;
}

}  // namespace tvk
