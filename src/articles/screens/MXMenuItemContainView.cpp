/*
 * Lays out tiles in a grid, row by row, and turns tile gestures into grid edits. setup recomputes
 * the column count, row count and real column gap whenever the items, tile size, insets or row gap
 * change, and slotFrame derives every tile position from those figures. The grid is the delegate
 * of each tile it holds and clears that link on removal or destruction. A long press puts the
 * whole grid into the edit state, which is published to activeItems_ observers; a drag reorders
 * items_ as it goes and reports each move; a badge removes its tile and reports the old index.
 */
#include "articles/screens/MXMenuItemContainView.h"

#include <algorithm>
#include <cmath>

namespace tvk {

std::shared_ptr<MXMenuItemContainView> MXMenuItemContainView::make(const gfx::Rect& frame) {
    return std::make_shared<MXMenuItemContainView>(frame);
}

MXMenuItemContainView::MXMenuItemContainView(const gfx::Rect& frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::white());
    setup();
}

// Shared tiles can outlive the grid, so their raw delegate pointer is cleared first; otherwise
// they would call into a destroyed grid.
MXMenuItemContainView::~MXMenuItemContainView() {
    for (auto& item : items_) item->setDelegate(nullptr);
}

// Old tiles are detached first, so a tile that is also in the new list gets added back with this
// grid as its delegate.
void MXMenuItemContainView::setItems(Items items) {
    for (auto& item : items_) {
        item->setDelegate(nullptr);
        item->removeFromSuperview();
    }
    items_ = std::move(items);
    for (auto& item : items_) {
        item->setDelegate(this);
        addSubview(item);
    }
    setup();
    setNeedsLayout();
}

void MXMenuItemContainView::setItemSize(const gfx::Size& size) {
    itemSize_ = size;
    setup();
    setNeedsLayout();
}

void MXMenuItemContainView::setContentInsets(const gfx::EdgeInsets& insets) {
    contentInsets_ = insets;
    setup();
    setNeedsLayout();
}

void MXMenuItemContainView::setRowSpace(double space) {
    rowSpace_ = space;
    setup();
    setNeedsLayout();
}

void MXMenuItemContainView::setActiveItems(bool active) {
    // While shouldActiveItems_ is false, every call leaves all tiles and the observable inactive.
    const bool value = active && shouldActiveItems_;
    for (auto& item : items_) item->setActive(value);
    activeItems_.set(value);
}

void MXMenuItemContainView::setup() {
    // For example, width 320, insets 20 and 20, tile width 68 and minimum gap 2 give 280 available
    // and a step of 70, so 4 columns with a real gap of (280-272)/3 ≈ 2.67.
    const double available = frame().size.width - contentInsets_.left - contentInsets_.right;
    const double step = itemSize_.width + columnMinSpace_;
    const double fit = step > 0 ? std::floor(available / step) : 0;
    // Too narrow for a column still gets one, so nothing divides by zero.
    columnCount_ = fit >= 1 ? static_cast<size_t>(fit) : 1;
    updateRowCount();
    // A single column sits at the left inset.
    realColumnSpace_ = columnCount_ >= 2 ? (available - static_cast<double>(columnCount_) * itemSize_.width) /
                                               static_cast<double>(columnCount_ - 1)
                                         : columnMinSpace_;
}

void MXMenuItemContainView::updateRowCount() {
    // Rounds up: 5 tiles in 4 columns make 2 rows, and no tiles make 0. setup keeps columnCount_
    // at least 1, so this never divides by zero.
    rowCount_ = (items_.size() + columnCount_ - 1) / columnCount_;
}

gfx::Rect MXMenuItemContainView::slotFrame(size_t index) const {
    const size_t column = index % columnCount_;
    const size_t row = index / columnCount_;
    // In the setup example, index 5 is column 1, row 1: x = 20+(2.67+68) ≈ 90.67, y = 20+(40+10) =
    // 70.
    return {contentInsets_.left + static_cast<double>(column) * (realColumnSpace_ + itemSize_.width),
            contentInsets_.top + static_cast<double>(row) * (itemSize_.height + rowSpace_), itemSize_.width,
            itemSize_.height};
}

void MXMenuItemContainView::layoutSubviews() {
    // Layout is skipped while the tile size is zero in both dimensions.
    if (itemSize_.width == 0 && itemSize_.height == 0) return;
    updateAllItemFrameExcludeIndex(std::nullopt, false);
}

std::optional<size_t> MXMenuItemContainView::indexOf(const MXMenuItem& item) const {
    auto it = std::find_if(items_.begin(), items_.end(), [&](auto& i) { return i.get() == &item; });
    if (it == items_.end()) return std::nullopt;
    return static_cast<size_t>(it - items_.begin());
}

void MXMenuItemContainView::updateItemFrameWithIndex(size_t index, bool animated) {
    if (index >= items_.size()) return;
    // The shared pointer copied into the block keeps the tile alive until the animation runs.
    auto item = items_[index];
    const gfx::Rect slot = slotFrame(index);
    if (animated) {
        ui::View::animateWithDuration(kMoveDuration, [item, slot] { item->setFrame(slot); });
    } else {
        item->setFrame(slot);
    }
}

void MXMenuItemContainView::updateAllItemFrameExcludeIndex(std::optional<size_t> exclude, bool animated) {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (exclude && *exclude == i) continue;
        updateItemFrameWithIndex(i, animated);
    }
}

// A new tile takes the grid's current edit state, and every slot animates, so a tile placed
// elsewhere moves into its slot.
void MXMenuItemContainView::addItem(const std::shared_ptr<MXMenuItem>& item) {
    items_.push_back(item);
    addSubview(item);
    item->setDelegate(this);
    item->setActive(activeItems());
    updateRowCount();
    updateAllItemFrameExcludeIndex(std::nullopt, true);
}

void MXMenuItemContainView::addItem(const std::shared_ptr<MXMenuItem>& item, const gfx::Point& fromOrigin) {
    // Only the origin changes; the tile keeps its current size while it moves to its slot.
    gfx::Rect start = item->frame();
    start.origin = fromOrigin;
    item->setFrame(start);
    addItem(item);
}

void MXMenuItemContainView::deleteItem(const std::shared_ptr<MXMenuItem>& item) {
    auto index = indexOf(*item);
    if (!index) return;
    // The copy keeps the tile alive after erasing, because the caller's reference may be the
    // erased element itself; the reported index is the tile's position before removal.
    auto keep = item;
    keep->setActive(false);
    keep->setDelegate(nullptr);
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(*index));
    keep->removeFromSuperview();
    updateRowCount();
    updateAllItemFrameExcludeIndex(std::nullopt, true);
    if (delegate_) delegate_->menuContainViewDidDeleteItem(*this, *keep, *index);
}

void MXMenuItemContainView::autoAdjustHeightWithAnimated(bool animated, std::function<void()> completion) {
    gfx::Rect target = frame();
    // Rows times the tile height plus the row gap, minus one trailing gap, plus both insets: 2
    // rows of 40 with gap 10 and insets 20 give 20+100-10+20 = 130.
    target.size.height = contentInsets_.top +
                         static_cast<double>(rowCount_) * (itemSize_.height + rowSpace_) - rowSpace_ +
                         contentInsets_.bottom;
    if (!animated) {
        setFrame(target);
        if (completion) completion();
        return;
    }
    // The block holds the grid so it lives until the animation ends; completion runs in both
    // paths, after the animation when animated.
    auto self = std::static_pointer_cast<MXMenuItemContainView>(sharedView());
    ui::View::animateWithDuration(
        kMoveDuration, [self, target] { self->setFrame(target); },
        [completion = std::move(completion)](bool) {
            if (completion) completion();
        });
}

void MXMenuItemContainView::menuItemDidRespondTapGesture(MXMenuItem& item, ui::GestureRecognizer&) {
    auto index = indexOf(item);
    // A tap from a tile that is no longer in items_ is ignored.
    if (index && delegate_) delegate_->menuContainViewDidTouchedItem(*this, item, *index);
}

void MXMenuItemContainView::menuItemDidRespondLongGesture(MXMenuItem&, ui::GestureRecognizer&) {
    // A long press on any tile activates the whole grid; nothing in this grid turns the edit state
    // off.
    if (shouldActiveItems_) setActiveItems(true);
}

void MXMenuItemContainView::menuItemDidRespondPanGesture(MXMenuItem& item, ui::PanGestureRecognizer& pan) {
    auto found = indexOf(item);
    if (!found) return;
    const size_t from = *found;
    // The tile follows the finger on every pan event, the start and end included; an ending drag
    // then animates it back to its slot.
    item.setCenter(pan.locationInView(this));
    switch (pan.state()) {
        case ui::GestureState::Began:
            bringSubviewToFront(&item);
            return;
        case ui::GestureState::Ended:
        case ui::GestureState::Cancelled:
        case ui::GestureState::Failed:
            // A drag that ends any way puts the tile in its slot.
            updateItemFrameWithIndex(from, true);
            return;
        default:
            break;
    }
    // The first tile keeps its place: index 0 is never a target.
    for (size_t to = 1; to < items_.size(); ++to) {
        // The dragged tile moves into the first slot whose tile holds its center. For example,
        // dragging index 2 over index 4 turns [0,1,2,3,4] into [0,1,3,4,2]; tiles 3 and 4 slide
        // back one slot, and the dragged tile is left under the finger. Each event makes at most
        // one move, and the next event starts from the new index.
        if (to == from || !items_[to]->frame().contains(item.center())) continue;
        auto moving = items_[from];
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(from));
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(to), moving);
        updateAllItemFrameExcludeIndex(to, true);
        if (delegate_) delegate_->menuContainViewSortChanged(*this, item, from, to);
        return;
    }
}

void MXMenuItemContainView::menuItemDeleteButtonDidTouched(MXMenuItem& item) {
    // The grid's own owning pointer is passed on, and deleteItem copies it before the element is
    // erased.
    if (auto index = indexOf(item)) deleteItem(items_[*index]);
}

}  // namespace tvk
