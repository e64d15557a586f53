/*
 * Lays out a vertical flow grid from the data source's and delegate's answers, and keeps cell,
 * header and footer views only for what intersects the bounds. ensureLoaded rebuilds sections_,
 * the frames of every item, header and footer, when a reload was asked for or the width changed;
 * every query calls it first. tile, run from layoutSubviews, adds or recycles views against those
 * frames. Selection holds at most one path, touches become tapItem within the slop, and
 * performBatchUpdates gathers item updates that applyUpdates maps from old paths to new ones.
 */
#include "platform/ui/CollectionView.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/ui/Animation.h"

namespace ui {

namespace {

// Distance in view coordinates a finger may move from its touch-down point and still count as a
// tap; exactly 10 still counts.
constexpr double kTapSlop = 10;
// Seconds for update and move animations, and the delay before a batch's completion runs while
// animations are on.
constexpr base::TimeInterval kUpdateDuration = 0.3;

}  // namespace

CollectionView::CollectionView(const gfx::Rect& frame, CollectionViewFlowLayout layout)
    : ScrollView(frame), layout_(std::move(layout)) {}

void CollectionView::setCollectionViewLayout(CollectionViewFlowLayout layout) {
    layout_ = std::move(layout);
    reloadData();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    reloadData();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate) {
    // The base scroll view gets the same delegate so its own scrolling callbacks reach it too.
    ScrollView::setDelegate(delegate);
    delegate_ = std::move(delegate);
    reloadData();
}

// --- Reuse

void CollectionView::recycle(const std::shared_ptr<CollectionViewCell>& cell) {
    // The highlight is cleared before the cell returns to the pool so a dequeued cell does not
    // come back highlighted; tile sets selection again on reuse.
    cell->removeFromSuperview();
    cell->setHighlighted(false);
    cells_.recycle(cell);
}

void CollectionView::recycleSupplementary(const std::shared_ptr<CollectionReusableView>& view,
                                          const std::string& kind) {
    view->removeFromSuperview();
    supplementaryViews_[kind].recycle(view);
}

void CollectionView::clearVisible() {
    // Used when the whole grid is rebuilt: every current view returns to its pool, supplementary
    // ones to the pool of their kind.
    for (auto& [ip, cell] : visible_) recycle(cell);
    visible_.clear();
    for (auto& [key, view] : supplementary_) recycleSupplementary(view, key.first);
    supplementary_.clear();
}

// --- Loading and layout

void CollectionView::reloadData() {
    // Only marks the grid stale; the data source is read on the next ensureLoaded, which any query
    // or the next layout pass triggers.
    needsReload_ = true;
    setNeedsLayout();
}

void CollectionView::ensureLoaded() {
    // The lines depend on the width, so a new width lays the grid out again.
    if (!needsReload_ && layoutWidth_ == bounds().size.width) return;
    layoutWidth_ = bounds().size.width;
    needsReload_ = false;
    clearVisible();
    auto* ds = dataSource();
    auto* d = collectionDelegate();
    // Negative counts from the data source are treated as zero; with no data source there are no
    // sections.
    int count = ds ? std::max(0, ds->numberOfSectionsInCollectionView(*this)) : 0;
    std::vector<CollectionViewFlowLayout::SectionInput> input;
    for (int s = 0; s < count; ++s) {
        CollectionViewFlowLayout::SectionInput in;
        int items = std::max(0, ds->numberOfItemsInSection(*this, s));
        for (int i = 0; i < items; ++i) {
            auto size = d ? d->sizeForItemAtIndexPath(*this, {s, i}) : std::nullopt;
            // Each missing delegate answer falls back to the layout's own value, item by item.
            in.itemSizes.push_back(size.value_or(layout_.itemSize));
        }
        auto inset = d ? d->insetForSectionAtIndex(*this, s) : std::nullopt;
        in.inset = inset.value_or(layout_.sectionInset);
        auto header = d ? d->referenceSizeForHeaderInSection(*this, s) : std::nullopt;
        in.headerHeight = header.value_or(layout_.headerReferenceSize).height;
        // Footers always take the layout's reference height; the delegate is not asked for them.
        in.footerHeight = layout_.footerReferenceSize.height;
        input.push_back(std::move(in));
    }
    double height = 0;
    // The layout returns the per-section frames and writes the total content height through the
    // pointer.
    sections_ = CollectionViewFlowLayout::layout(bounds().size.width, input, layout_.minimumLineSpacing,
                                                 layout_.minimumInteritemSpacing, &height);
    setContentSize({bounds().size.width, height});
    // A selection beyond the new counts is dropped; valid calls ensureLoaded again, but the flags
    // set above make it return at once.
    if (selected_ && !valid(*selected_)) selected_.reset();
}

bool CollectionView::valid(const IndexPath& ip) {
    // Loads first so the answer uses the current counts: with sections of 3 and 0 items, {0,2} is
    // valid and {1,0} is not.
    ensureLoaded();
    return ip.section >= 0 && ip.section < static_cast<int>(sections_.size()) && ip.row >= 0 &&
           ip.row < static_cast<int>(sections_[ip.section].items.size());
}

int CollectionView::numberOfSections() {
    ensureLoaded();
    return static_cast<int>(sections_.size());
}

int CollectionView::numberOfItemsInSection(int section) {
    ensureLoaded();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return 0;
    return static_cast<int>(sections_[section].items.size());
}

gfx::Rect CollectionView::frameForItemAtIndexPath(const IndexPath& ip) {
    return valid(ip) ? sections_[ip.section].items[ip.row] : gfx::Rect{};
}

gfx::Rect CollectionView::frameForSupplementaryElement(const std::string& kind, int section) {
    ensureLoaded();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return {};
    return kind == kSectionHeader ? sections_[section].header : sections_[section].footer;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(const gfx::Point& point) {
    // Scans sections, then items, in order and returns the first frame containing the point; a
    // point in spacing or on a header gives nothing.
    ensureLoaded();
    for (int s = 0; s < static_cast<int>(sections_.size()); ++s) {
        for (int i = 0; i < static_cast<int>(sections_[s].items.size()); ++i) {
            if (sections_[s].items[i].contains(point)) return IndexPath{s, i};
        }
    }
    return std::nullopt;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& ip) {
    // Lays out first so visible_ matches the current bounds; an item that is off screen gives
    // null.
    layoutIfNeeded();
    auto it = visible_.find(ip);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
    layoutIfNeeded();
    std::vector<std::shared_ptr<CollectionViewCell>> cells;
    for (auto& [ip, cell] : visible_) cells.push_back(cell);
    return cells;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
    layoutIfNeeded();
    std::vector<IndexPath> items;
    for (auto& [ip, cell] : visible_) items.push_back(ip);
    return items;
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryView(const std::string& kind,
                                                                          int section) {
    layoutIfNeeded();
    auto it = supplementary_.find({kind, section});
    return it == supplementary_.end() ? nullptr : it->second;
}

void CollectionView::layoutSubviews() {
    ScrollView::layoutSubviews();
    tile();
}

void CollectionView::tile() {
    // A nested call while a pass is running returns at once.
    if (tiling_) return;
    tiling_ = true;
    ensureLoaded();
    auto* ds = dataSource();
    // Frames are in content coordinates and are tested against this bounds rectangle.
    gfx::Rect shown = bounds();

    std::map<IndexPath, gfx::Rect> items;
    std::map<std::pair<std::string, int>, gfx::Rect> extras;
    for (int s = 0; s < static_cast<int>(sections_.size()); ++s) {
        const auto& sec = sections_[s];
        if (sec.header.intersects(shown)) extras[{kSectionHeader, s}] = sec.header;
        if (sec.footer.intersects(shown)) extras[{kSectionFooter, s}] = sec.footer;
        for (int i = 0; i < static_cast<int>(sec.items.size()); ++i) {
            if (sec.items[i].intersects(shown)) items[{s, i}] = sec.items[i];
        }
    }
    // Cells whose items left the shown rectangle are recycled first, so their views are back in
    // the pool before the data source dequeues new ones below.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (items.count(it->first)) {
            ++it;
            continue;
        }
        recycle(it->second);
        it = visible_.erase(it);
    }
    // Cells that stay only get their frame refreshed; new ones come from the data source, and a
    // null answer leaves that item without a view.
    for (auto& [ip, rect] : items) {
        auto found = visible_.find(ip);
        if (found != visible_.end()) {
            found->second->setFrame(rect);
            continue;
        }
        auto cell = ds ? ds->cellForItemAtIndexPath(*this, ip) : nullptr;
        if (!cell) continue;
        cell->setFrame(rect);
        cell->setSelected(selected_ == ip);
        // Cells go in at index 0, behind headers and footers, which addSubview puts on top.
        insertSubview(cell, 0);
        visible_[ip] = cell;
    }
    for (auto it = supplementary_.begin(); it != supplementary_.end();) {
        if (extras.count(it->first)) {
            ++it;
            continue;
        }
        recycleSupplementary(it->second, it->first.first);
        it = supplementary_.erase(it);
    }
    for (auto& [key, rect] : extras) {
        auto found = supplementary_.find(key);
        if (found != supplementary_.end()) {
            found->second->setFrame(rect);
            continue;
        }
        // Supplementary views are asked for with the index path {section, 0}.
        auto view = ds ? ds->viewForSupplementaryElement(*this, key.first, {key.second, 0}) : nullptr;
        if (!view) continue;
        view->setFrame(rect);
        addSubview(view);
        supplementary_[key] = view;
    }
    tiling_ = false;
}

// --- Selection

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems() const {
    return selected_ ? std::vector<IndexPath>{*selected_} : std::vector<IndexPath>{};
}

void CollectionView::selectItem(const IndexPath& ip, bool animated) {
    if (!valid(ip)) return;
    // Selecting another item deselects the old one first; selecting the same path again keeps it
    // selected.
    if (selected_ && selected_ != ip) deselectItem(*selected_, animated);
    selected_ = ip;
    if (auto it = visible_.find(ip); it != visible_.end()) it->second->setSelected(true);
}

void CollectionView::deselectItem(const IndexPath& ip, bool animated) {
    // Only the selected path can be deselected; any other path is ignored.
    if (selected_ != ip) return;
    selected_.reset();
    if (auto it = visible_.find(ip); it != visible_.end()) it->second->setSelected(false);
}

void CollectionView::tapItem(const IndexPath& ip) {
    if (!allowsSelection_ || !valid(ip)) return;
    auto* d = collectionDelegate();
    // An item the delegate refuses leaves the current selection alone. Unlike selectItem, a tap
    // reports both the deselection and the selection, and the delegate is looked up again before
    // each call because it is held weakly.
    if (d && !d->shouldSelectItemAtIndexPath(*this, ip)) return;
    if (selected_ && selected_ != ip) {
        IndexPath previous = *selected_;
        deselectItem(previous, false);
        if (auto* dd = collectionDelegate()) dd->didDeselectItemAtIndexPath(*this, previous);
    }
    selectItem(ip, false);
    if (auto* dd = collectionDelegate()) dd->didSelectItemAtIndexPath(*this, ip);
}

void CollectionView::touchesBegan(const Touches& touches) {
    // Only a single-finger touch can start a tap.
    if (touches.size() != 1) return;
    touchStart_ = touches.front()->locationInView(this);
    touched_ = indexPathForItemAtPoint(touchStart_);
    if (touched_ && allowsSelection_) {
        // The cell is highlighted only when selection is allowed and the item's cell is on screen.
        if (auto cell = cellForItemAtIndexPath(*touched_)) cell->setHighlighted(true);
    }
}

void CollectionView::touchesMoved(const Touches& touches) {
    if (!touched_ || touches.empty()) return;
    gfx::Point p = touches.front()->locationInView(this);
    // Moving 6 across and 8 down is a distance of 10, still a tap; 7 and 8 is about 10.6 and
    // cancels it.
    if (std::hypot(p.x - touchStart_.x, p.y - touchStart_.y) <= kTapSlop) return;
    touchesCancelled(touches);
}

void CollectionView::touchesEnded(const Touches& touches) {
    if (!touched_) return;
    IndexPath ip = *touched_;
    // The touch is over even if tapItem then refuses the item.
    touched_.reset();
    if (auto cell = cellForItemAtIndexPath(ip)) cell->setHighlighted(false);
    tapItem(ip);
}

void CollectionView::touchesCancelled(const Touches& touches) {
    if (!touched_) return;
    if (auto cell = cellForItemAtIndexPath(*touched_)) cell->setHighlighted(false);
    touched_.reset();
}

// --- Item updates

void CollectionView::insertItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths) {
    // Each single update is a one-call batch, so it applies at once unless it runs inside an outer
    // performBatchUpdates.
    performBatchUpdates(
        [&] { batch_->inserted.insert(batch_->inserted.end(), indexPaths.begin(), indexPaths.end()); });
}

void CollectionView::deleteItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths) {
    performBatchUpdates(
        [&] { batch_->deleted.insert(batch_->deleted.end(), indexPaths.begin(), indexPaths.end()); });
}

void CollectionView::moveItemAtIndexPath(const IndexPath& from, const IndexPath& to) {
    performBatchUpdates([&] { batch_->moved.emplace_back(from, to); });
}

void CollectionView::performBatchUpdates(const std::function<void()>& updates,
                                         std::function<void(bool)> completion) {
    // Only the outermost call starts a fresh batch; nested calls add to it, and the whole batch
    // applies once when the depth returns to zero.
    if (batchDepth_++ == 0) batch_ = Updates{};
    if (updates) updates();
    if (--batchDepth_ > 0) return;
    applyUpdates();
    batch_.reset();
    if (completion) {
        // The completion always receives true, posted to the main run loop after the animation
        // duration, or with no delay when animations are off.
        const bool animated = View::areAnimationsEnabled();
        base::RunLoop::main().postAfter(animated ? kUpdateDuration : 0, [completion] { completion(true); });
    }
}

void CollectionView::applyUpdates() {
    ensureLoaded();
    const Updates u = *batch_;
    // Old items per section, before the data source's change.
    std::vector<int> oldCounts;
    // sections_ still holds the layout from before the change, while the data source already
    // answers with the new counts.
    for (const auto& section : sections_) oldCounts.push_back(int(section.items.size()));
    auto* ds = dataSource();
    const int newSections = ds ? std::max(0, ds->numberOfSectionsInCollectionView(*this)) : 0;
    std::vector<int> newCounts;
    for (int s = 0; s < newSections; ++s)
        newCounts.push_back(std::max(0, ds->numberOfItemsInSection(*this, s)));

    // Where every old item goes: moves and insertions hold their new places, the rest keep their order.
    std::set<IndexPath> gone(u.deleted.begin(), u.deleted.end());
    std::set<IndexPath> taken(u.inserted.begin(), u.inserted.end());
    std::map<IndexPath, IndexPath> mapping;
    for (const auto& [from, to] : u.moved) {
        gone.insert(from);
        taken.insert(to);
        mapping[from] = to;
    }
    // Item updates cannot add or remove sections; a different section count means a reload.
    bool consistent = newSections == int(oldCounts.size());
    for (int s = 0; consistent && s < newSections; ++s) {
        // With 3 old items, row 1 deleted and row 0 inserted into 3 new items, staying is
        // {0,0},{0,2}; new row 0 is taken, so {0,0} maps to {0,1} and {0,2} stays {0,2}.
        std::vector<IndexPath> staying;
        for (int i = 0; i < oldCounts[size_t(s)]; ++i) {
            if (!gone.count({s, i})) staying.push_back({s, i});
        }
        size_t next = 0;
        for (int i = 0; i < newCounts[size_t(s)]; ++i) {
            if (taken.count({s, i})) continue;
            // More free new slots than surviving items means the counts do not add up.
            if (next >= staying.size()) {
                consistent = false;
                break;
            }
            mapping[staying[next++]] = {s, i};
        }
        // Surviving items left without a new slot also mean the counts do not add up.
        if (next != staying.size()) consistent = false;
    }
    // Inserted and move-target paths must fall inside the new counts.
    for (const auto& ip : taken) {
        if (ip.section < 0 || ip.section >= newSections || ip.row < 0 ||
            ip.row >= newCounts[size_t(ip.section)])
            consistent = false;
    }
    // Any mismatch falls back to a full reload, which recycles all views on the next load.
    if (!consistent) {
        reloadData();
        return;
    }

    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> kept;
    std::map<IndexPath, gfx::Rect> oldFrames;
    // Visible cells whose items were deleted or moved off the mapping are recycled; the rest are
    // keyed by their new path, with their old frame kept for the animation.
    for (auto& [ip, cell] : visible_) {
        auto to = mapping.find(ip);
        if (to == mapping.end()) {
            recycle(cell);
            continue;
        }
        kept[to->second] = cell;
        oldFrames[to->second] = cell->frame();
    }
    visible_ = std::move(kept);
    if (selected_) {
        auto to = mapping.find(*selected_);
        selected_ = to == mapping.end() ? std::nullopt : std::optional<IndexPath>(to->second);
    }
    // Lay the grid out for the new items, keeping the views that stay.
    auto cells = std::move(visible_);
    auto extras = std::move(supplementary_);
    needsReload_ = true;
    ensureLoaded();
    visible_ = std::move(cells);
    supplementary_ = std::move(extras);
    for (auto it = visible_.begin(); it != visible_.end();) {
        // A kept cell whose new path is outside the fresh layout is recycled.
        if (!valid(it->first)) {
            recycle(it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    // Cells that stay glide from where they were to their new places.
    for (auto& entry : visible_) {
        // Plain references: clang 14 (the fuzz build) cannot capture structured bindings.
        const auto& ip = entry.first;
        auto& cell = entry.second;
        // Each staying cell snaps to its old frame without animation, then animates to its new
        // one; cells for newly shown items come from the tile pass that setNeedsLayout requests.
        const gfx::Rect target = frameForItemAtIndexPath(ip);
        View::performWithoutAnimation([&] { cell->setFrame(oldFrames[ip]); });
        View::animateWithDuration(kUpdateDuration, [&] { cell->setFrame(target); });
        cell->setSelected(selected_ == ip);
    }
    setNeedsLayout();
}

// --- Interactive moves

bool CollectionView::beginInteractiveMovementForItemAtIndexPath(const IndexPath& indexPath) {
    auto* ds = dataSource();
    // Only one movement at a time, and only for an existing item the data source lets move.
    if (movement_ || !valid(indexPath) || !ds || !ds->canMoveItemAtIndexPath(*this, indexPath)) return false;
    movement_ = Movement{indexPath, frameForItemAtIndexPath(indexPath).center()};
    // The picked-up cell is raised so it draws above the others while dragged.
    if (auto cell = cellForItemAtIndexPath(indexPath)) bringSubviewToFront(cell.get());
    return true;
}

void CollectionView::updateInteractiveMovementTargetPosition(const gfx::Point& point) {
    if (!movement_) return;
    movement_->point = point;
    // Only the cell's center follows the point; the item's path stays the same until the drop.
    if (auto cell = cellForItemAtIndexPath(movement_->from)) cell->setCenter(point);
}

void CollectionView::endInteractiveMovement() {
    if (!movement_) return;
    const Movement m = *movement_;
    movement_.reset();
    auto target = indexPathForItemAtPoint(m.point);
    auto* ds = dataSource();
    // Dropping outside any item, on its own place, in another section, or on an item that cannot
    // move sends the cell back home.
    if (!target || *target == m.from || target->section != m.from.section || !ds ||
        !ds->canMoveItemAtIndexPath(*this, *target)) {
        cancelInteractiveMovementAt(m.from);
        return;
    }
    // The data source moves its own item first, so the batch that moveItemAtIndexPath applies
    // finds matching counts.
    ds->moveItemAtIndexPath(*this, m.from, *target);
    moveItemAtIndexPath(m.from, *target);
}

void CollectionView::cancelInteractiveMovement() {
    if (!movement_) return;
    const IndexPath from = movement_->from;
    movement_.reset();
    cancelInteractiveMovementAt(from);
}

void CollectionView::cancelInteractiveMovementAt(const IndexPath& from) {
    // Only a cell still on screen is animated back to its laid-out frame.
    if (auto cell = cellForItemAtIndexPath(from)) {
        const gfx::Rect home = frameForItemAtIndexPath(from);
        View::animateWithDuration(kUpdateDuration, [&] { cell->setFrame(home); });
    }
}

}  // namespace ui
