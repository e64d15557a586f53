#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Control.h"

namespace ui {

// What a bar puts on screen for one of its items, so that a touch reaches the item like any control:
// a bar button item, the navigation bar's back button or a tab. The bar places these views in its
// layout and says what a tap does.
class BarItemView : public Control {
  public:
    enum class Kind { Item, Back, Tab };

    BarItemView(Kind kind, std::function<void()> onTap) : kind_(kind), onTap_(std::move(onTap)) {
        addTarget(this, &BarItemView::tapped, ControlEventTouchUpInside);
    }

    Kind kind() const { return kind_; }
    // The bar button item shown (Item kind).
    const std::shared_ptr<BarButtonItem>& item() const { return item_; }
    void setItem(std::shared_ptr<BarButtonItem> item) { item_ = std::move(item); }
    // The tab's position in its bar (Tab kind).
    size_t index() const { return index_; }
    void setIndex(size_t index) { index_ = index; }

    // The words it shows: the item's title or a system item's word, the back title, the tab's title.
    std::string shownTitle() const;
    // The width an item asks for in a bar.
    static double preferredWidth(const BarButtonItem& item);
    // An item's view in its slot of a bar: its custom view (vertically centred), or a view that
    // draws it and taps it (the one among `old` that shows the item, so views stay while items stay).
    static std::shared_ptr<View> viewForItem(const std::shared_ptr<BarButtonItem>& item,
                                             const gfx::Rect& slot,
                                             const std::vector<std::shared_ptr<View>>& old);
    // Puts a bar's new item views in place of its old ones; views in both stay where they are (a
    // focused field keeps the keyboard).
    static void replaceItemViews(View& bar, const std::vector<std::shared_ptr<View>>& old,
                                 const std::vector<std::shared_ptr<View>>& now);

    // A narrow item (an arrow, a short word) still takes a finger: its touch area is at least
    // kMinimumTouchWidth wide, grown towards the middle of its bar.
    static constexpr double kMinimumTouchWidth = 44;
    bool pointInside(const gfx::Point& point) const override;
    bool isCancelControl() const override {
        return Control::isCancelControl() || (item_ && item_->cancels());
    }
    bool isDefaultControl() const override {
        return Control::isDefaultControl() || (item_ && item_->isDefault());
    }

  private:
    void tapped() {
        if (auto tap = onTap_) tap();
    }

    Kind kind_;
    std::function<void()> onTap_;
    std::shared_ptr<BarButtonItem> item_;
    size_t index_ = 0;
};

}  // namespace ui
