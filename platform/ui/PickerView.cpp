/*
 * Keeps a row count and a selection for each column, read lazily from the data source through
 * ensureLoaded, which every query calls first. selectRow changes the selection silently, while
 * spinToRow also tells the delegate. turnComponent and the touch handlers both end in spinToRow.
 * Touches record the column at touch start and decide the move when the finger lifts.
 */
#include "platform/ui/PickerView.h"

#include <algorithm>
#include <cmath>

namespace ui {

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    loaded_ = false;
}

void PickerView::ensureLoaded() {
    if (loaded_) return;
    // Set before reloading the columns, because reloadComponent calls ensureLoaded again.
    loaded_ = true;
    auto* ds = dataSource();
    int components = ds ? std::max(0, ds->numberOfComponentsInPickerView(*this)) : 0;
    // Counts start at zero, but resize keeps the selections of columns that still exist; new
    // columns start at row 0.
    rows_.assign(components, 0);
    selected_.resize(components, 0);
    for (int c = 0; c < components; ++c) reloadComponent(c);
}

int PickerView::numberOfComponents() {
    ensureLoaded();
    return static_cast<int>(rows_.size());
}

int PickerView::numberOfRowsInComponent(int component) {
    ensureLoaded();
    return component >= 0 && component < static_cast<int>(rows_.size()) ? rows_[component] : 0;
}

std::string PickerView::titleForRow(int row, int component) {
    if (row < 0 || row >= numberOfRowsInComponent(component)) return {};
    auto* d = delegate();
    return d ? d->titleForRow(*this, row, component) : std::string();
}

void PickerView::reloadAllComponents() {
    loaded_ = false;
    ensureLoaded();
}

void PickerView::reloadComponent(int component) {
    ensureLoaded();
    if (component < 0 || component >= static_cast<int>(rows_.size())) return;
    auto* ds = dataSource();
    rows_[component] = ds ? std::max(0, ds->numberOfRowsInComponent(*this, component)) : 0;
    // A selection beyond a shrunk column moves to its last row: row 7 of a column now 5 long
    // becomes 4. An empty column stores 0 but reports -1.
    selected_[component] = std::clamp(selected_[component], 0, std::max(0, rows_[component] - 1));
}

int PickerView::selectedRowInComponent(int component) {
    ensureLoaded();
    if (component < 0 || component >= static_cast<int>(rows_.size()) || rows_[component] == 0) return -1;
    return selected_[component];
}

void PickerView::selectRow(int row, int component, bool animated) {
    ensureLoaded();
    if (component < 0 || component >= static_cast<int>(rows_.size()) || rows_[component] == 0) return;
    // Unlike spinToRow, a row out of range is clamped rather than refused.
    selected_[component] = std::clamp(row, 0, rows_[component] - 1);
}

void PickerView::spinToRow(int row, int component) {
    if (row < 0 || row >= numberOfRowsInComponent(component)) return;
    selectRow(row, component, true);
    keyComponent_ = component;
    if (auto* d = delegate()) d->didSelectRow(*this, row, component);
}

bool PickerView::turnComponent(int component, int rows) {
    const int count = numberOfRowsInComponent(component);
    const int selected = selectedRowInComponent(component);
    if (rows == 0 || count <= 0 || selected < 0) return false;
    // Row 3 of 5 turned by +4 clamps to 4; turned again it stays at 4 and reports false.
    const int target = std::clamp(selected + rows, 0, count - 1);
    if (target == selected) return false;
    spinToRow(target, component);
    return true;
}

int PickerView::componentAtPoint(const gfx::Point& point) {
    const int components = numberOfComponents();
    // max(1, …) keeps the division defined with no columns, a case refused just after. For a view
    // 320 wide with 3 columns, each is 101.33 wide, so x = 150 gives floor(142 / 101.33) = 1.
    const double column = (bounds().width() - 2 * kMargin) / std::max(1, components);
    if (components <= 0 || column <= 0 || !pointInside(point)) return -1;
    const int c = int(std::floor((point.x - bounds().minX() - kMargin) / column));
    return c >= 0 && c < components ? c : -1;
}

void PickerView::touchesBegan(const Touches& touches) {
    if (touches.empty()) return;
    touchStart_ = touches.front()->locationInView(this);
    touchedComponent_ = componentAtPoint(touchStart_);
}

void PickerView::touchesEnded(const Touches& touches) {
    const int component = touchedComponent_;
    // Cleared first so that a later end without a begin turns nothing.
    touchedComponent_ = -1;
    if (touches.empty() || component < 0) return;
    const int selected = selectedRowInComponent(component);
    if (selected < 0) return;
    const gfx::Point end = touches.front()->locationInView(this);
    const double moved = end.y - touchStart_.y;
    // Dragging up brings later rows into the band; a tap picks the row it lands on.
    const double rows =
        std::abs(moved) >= kRowHeight / 2 ? -moved / kRowHeight : (end.y - bounds().midY()) / kRowHeight;
    // A drag of 70 points up gives rows = 2.19, and a tap 72 points below the middle gives 2.25;
    // both move 2 rows later. A tap within 16 points of the middle rounds to 0 and stays put.
    const int target =
        std::clamp(selected + int(std::lround(rows)), 0, numberOfRowsInComponent(component) - 1);
    if (target != selected) spinToRow(target, component);
}

void PickerView::touchesCancelled(const Touches& touches) { touchedComponent_ = -1; }

}  // namespace ui
