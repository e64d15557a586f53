/*
 * Sets up the shop's three type tabs and shows the first one.
 */
#include "shopping/screens/ShopMenuView.h"

namespace tvk {

std::shared_ptr<ShopMenuView> ShopMenuView::make(const gfx::Rect& frame) {
    return std::make_shared<ShopMenuView>(frame);
}

ShopMenuView::ShopMenuView(const gfx::Rect& frame)
    : MarkedTabBar(frame, {"免费试用", "佣金活动", "问答任务"}, 17,
                   {11, frame.size.height - 3, frame.size.width / 3 - 12, 3}, 0.3) {
    setSelectedIndex(0);
}

void ShopMenuView::setSelectedIndex(long index) {
    // The marker's x is index × (width / 3 - 3) + 8, so at width 375 tab 1 sits at 130.
    showSelected(index, static_cast<double>(index) * (bounds().size.width / 3 - 3) + 8);
    if (didChangeSelectedBlock) didChangeSelectedBlock(*this, index);
}

}  // namespace tvk
