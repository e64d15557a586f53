/*
 * Lays out a toolbar's items in one row: each item takes its preferred width, and flexible spaces
 * split what is left.
 */
#include "platform/ui/Toolbar.h"

#include <algorithm>

#include "platform/ui/BarItemView.h"
#include "platform/ui/render/KindDrawing.h"

namespace ui {

void Toolbar::layoutSubviews() {
    const gfx::Rect b = bounds();
    double fixed = 0;
    int flexible = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->systemItem() == BarButtonSystemItem::FlexibleSpace) {
            ++flexible;
        } else {
            fixed += BarItemView::preferredWidth(*items_[i]);
        }
        // A gap is counted between every pair of neighbours, spaces included.
        if (i > 0) fixed += render::kBarItemGap;
    }
    const double room = b.width() - 2 * render::kBarMargin;
    // For example, with 300 of room, 200 fixed and two flexible spaces, each space gets 50; room
    // that runs short gives them 0.
    const double stretch = flexible > 0 ? std::max(0.0, room - fixed) / flexible : 0;
    auto previous = std::move(placed_);
    placed_.clear();
    double x = b.minX() + render::kBarMargin;
    for (const auto& item : items_) {
        const bool flex = item->systemItem() == BarButtonSystemItem::FlexibleSpace;
        const double w = flex ? stretch : BarItemView::preferredWidth(*item);
        const gfx::Rect slot{x, b.minY(), w, b.height()};
        x += w + render::kBarItemGap;
        // Spaces take up a slot but get no view.
        if (flex || item->systemItem() == BarButtonSystemItem::FixedSpace) continue;
        placed_.push_back(BarItemView::viewForItem(item, slot, previous));
    }
    // previous holds the views from the last layout, which viewForItem was offered for each new
    // slot.
    BarItemView::replaceItemViews(*this, previous, placed_);
}

}  // namespace ui
