#include "shopping/screens/ShoppingOrderVC.h"

#include <cmath>

#include "proto/ShoppingValues.h"
#include "widgets/AppColor.h"

namespace tvk {

void ShoppingOrderVC::viewDidLoad() {
    PagedTabsVC::viewDidLoad();
    setTitle("我的试用");
    view()->setBackgroundColor(lightLightGrayColor());
    header_ = FSOHeader::make(tabBarFrame(FSOHeader::kHeight));
    addTabBar(header_, static_cast<long>(header_->buttons().size()));
    header_->setDidChangeSelectedBlock([block = selectionBlock()](FSOHeader&, long index) { block(index); });
    header_->setSelectedIndex(0);
}

std::shared_ptr<FSOListView> ShoppingOrderVC::makePage(long page, const gfx::Rect& frame) {
    const int32_t status = page == 3 ? ShoppingOrderStatusDone : static_cast<int32_t>(page + 1);
    return FSOListView::make(frame, status);
}

// Rounds at a tab's share of a page rather than at half a page; at rest it is the page shown.
long ShoppingOrderVC::pageAfterSwipe(double offsetX, double width) const {
    const double n = static_cast<double>(kNumberOfPages());
    return static_cast<long>(std::floor((offsetX - width / n) / width)) + 1;
}

}  // namespace tvk
