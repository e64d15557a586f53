#include "platform/ui/PickerView.h"

#include <algorithm>

namespace ui {

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    loaded_ = false;
}

void PickerView::ensureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    auto* ds = dataSource();
    int components = ds ? std::max(0, ds->numberOfComponentsInPickerView(*this)) : 0;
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
    selected_[component] = std::clamp(row, 0, rows_[component] - 1);
}

void PickerView::spinToRow(int row, int component) {
    if (row < 0 || row >= numberOfRowsInComponent(component)) return;
    selectRow(row, component, true);
    if (auto* d = delegate()) d->didSelectRow(*this, row, component);
}

}  // namespace ui
