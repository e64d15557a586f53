/*
 * Gives the views that bars put on screen for their items a shown title per kind, reuse across
 * layouts and a widened touch area. A bar calls viewForItem for each item of its new layout, then
 * passes the old and new sets to replaceItemViews. Back and tab titles are read from the
 * superview, so they stay empty until the view sits in a navigation bar or tab bar.
 */
#include "platform/ui/BarItemView.h"

#include <algorithm>

#include "platform/ui/NavigationBar.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/render/KindDrawing.h"

namespace ui {

std::string BarItemView::shownTitle() const {
    switch (kind_) {
        case Kind::Item:
            return item_ ? render::barButtonItemTitle(*item_) : std::string();
        case Kind::Back:
            if (auto* bar = dynamic_cast<const NavigationBar*>(superview())) return bar->backButtonTitle();
            return {};
        case Kind::Tab:
            // An index past the end of the bar's items yields an empty title rather than reading
            // out of range.
            if (auto* bar = dynamic_cast<const TabBar*>(superview()); bar && index_ < bar->items().size())
                return bar->items()[index_]->title();
            return {};
    }
    return {};
}

std::shared_ptr<View> BarItemView::viewForItem(const std::shared_ptr<BarButtonItem>& item,
                                               const gfx::Rect& slot,
                                               const std::vector<std::shared_ptr<View>>& old) {
    // A custom view keeps its own size; only its origin moves, to the slot's left edge and centred
    // on the slot's middle. For example, a 30-high view in a slot spanning y 0 to 44 gets y 7.
    if (const auto& custom = item->customView()) {
        const gfx::Size size = custom->bounds().size;
        custom->setFrame({slot.minX(), slot.midY() - size.height / 2, size.width, size.height});
        return custom;
    }
    for (const auto& v : old) {
        auto* shown = dynamic_cast<BarItemView*>(v.get());
        if (shown && shown->item() == item) {
            v->setFrame(slot);
            return v;
        }
    }
    // The tap closure holds the item weakly, so the view does not keep the item alive; once the
    // item is gone a tap does nothing.
    std::weak_ptr<BarButtonItem> weak = item;
    auto view = std::make_shared<BarItemView>(Kind::Item, [weak] {
        if (auto i = weak.lock()) i->tap();
    });
    view->setItem(item);
    view->setFrame(slot);
    return view;
}

void BarItemView::replaceItemViews(View& bar, const std::vector<std::shared_ptr<View>>& old,
                                   const std::vector<std::shared_ptr<View>>& now) {
    // Only views still in this bar and absent from `now` are removed. addSubview then runs for
    // every new view, including those already in the bar.
    for (const auto& v : old) {
        if (v->superview() == &bar && std::find(now.begin(), now.end(), v) == now.end())
            v->removeFromSuperview();
    }
    for (const auto& v : now) bar.addSubview(v);
}

bool BarItemView::pointInside(const gfx::Point& point) const {
    gfx::Rect area = bounds();
    // For example, a 30-wide item gets 14 extra points. On the bar's left half the area grows
    // rightwards; on the right half its origin moves 14 left. Tabs never grow, and an item without
    // a superview counts as being on the left.
    const double extra = kMinimumTouchWidth - area.width();
    if (kind_ != Kind::Tab && extra > 0) {
        const View* bar = superview();
        const bool onTheLeft = !bar || frame().midX() < bar->bounds().midX();
        if (!onTheLeft) area.origin.x -= extra;
        area.size.width += extra;
    }
    return area.contains(point);
}

double BarItemView::preferredWidth(const BarButtonItem& item) { return render::barButtonItemWidth(item); }

}  // namespace ui
