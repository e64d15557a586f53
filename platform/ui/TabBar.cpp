/*
 * Keeps one tab view per item, dropping extras from the end and adding missing ones whose tap
 * calls tapItem with their index, then lays them side by side in equal slots: width 320 with 4
 * items gives 80 each.
 */
#include "platform/ui/TabBar.h"

namespace ui {

void TabBar::layoutSubviews() {
    while (tabs_.size() > items_.size()) {
        tabs_.back()->removeFromSuperview();
        tabs_.pop_back();
    }
    while (tabs_.size() < items_.size()) {
        const size_t index = tabs_.size();
        auto tab = std::make_shared<BarItemView>(BarItemView::Kind::Tab, [this, index] { tapItem(index); });
        tab->setIndex(index);
        addSubview(tab);
        tabs_.push_back(tab);
    }
    const gfx::Rect b = bounds();
    const double slot = items_.empty() ? 0 : b.width() / double(items_.size());
    for (size_t i = 0; i < tabs_.size(); ++i)
        tabs_[i]->setFrame({b.minX() + slot * double(i), b.minY(), slot, b.height()});
}

}  // namespace ui
