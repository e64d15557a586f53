/*
 * Sets up the two-tab bar with a thin marker near half the width along its bottom edge. The marker
 * slides on each new selection.
 */
#include "earnings/CashMenuView.h"

namespace tvk {

std::shared_ptr<CashMenuView> CashMenuView::make(const gfx::Rect& frame) {
    return std::make_shared<CashMenuView>(frame);
}

CashMenuView::CashMenuView(const gfx::Rect& frame)
    : MarkedTabBar(frame, {"我要提现", "提现记录"}, 14,
                   {12, frame.size.height - 5, frame.size.width / 2 - 12, 5}, 0.5, "#dedfe0") {
    setSelectedIndex(0);
}

void CashMenuView::setSelectedIndex(long index) {
    if (index == selectedIndex_) return;
    selectedIndex_ = index;
    // Marker x on a 320-wide bar: index 0 gives 7, and index 1 gives 1 × (160 − 3) + 7 = 164.
    showSelected(index, static_cast<double>(index) * (bounds().size.width * 0.5 - 3) + 7);
}

}  // namespace tvk
