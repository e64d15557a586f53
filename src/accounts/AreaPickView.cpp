/*
 * Shows a bottom sheet over the whole window for picking a province, city and district from the
 * region tree. showWithTitle builds the view, sets the column count and the starting selection,
 * and adds the view to the window, where it slides the toolbar and picker up. The view then serves
 * as the picker's data source and delegate. The selected row of each column lives in
 * selectedIndexDictionary_, and a column's rows are the subareas of the rows selected to its left,
 * so changing an earlier column resets the later ones. Cancel and 完成 both slide the sheet down and
 * remove it, but 完成 first hands the chosen rows and areas to the done block.
 */
#include "accounts/AreaPickView.h"

#include <algorithm>

#include "accounts/AreaManager.h"
#include "platform/ui/Application.h"
#include "widgets/AppColor.h"

namespace tvk {

namespace {

constexpr double kPickerHeight = ui::PickerView::kHeight;
constexpr double kBarHeight = ui::Toolbar::kHeight;

// Shared empty results, returned by reference whenever a lookup path leads nowhere, so callers
// never hold a reference to a temporary.
const base::ValueArray& noAreas() {
    static const base::ValueArray none;
    return none;
}

// An empty dictionary, so a caller can index "name" on it and simply get no text.
const base::Value& noArea() {
    static const base::Value none{base::ValueDict{}};
    return none;
}

}  // namespace

std::shared_ptr<ui::Window> AreaPickView::keyWindow() {
    // When no window is key, the application delegate's window is used.
    if (auto window = ui::Application::shared().keyWindow()) return window;
    auto& delegate = ui::Application::shared().delegate();
    return delegate ? delegate->window() : nullptr;
}

std::shared_ptr<AreaPickView> AreaPickView::showWithTitle(const std::string& title, int componentCount,
                                                          const std::vector<base::Value>& initialSelection,
                                                          DoneBlock doneBlock) {
    auto window = keyWindow();
    if (!window) return nullptr;
    auto picker = std::make_shared<AreaPickView>(window->bounds());
    // build must run before the setters so that the title item and the picker exist for them to
    // update. It calls sharedView(), so the view must already be held by a shared_ptr at that
    // point.
    picker->build();
    picker->setTitle(title);
    picker->setComponentCount(componentCount);
    picker->setInitialSelections(initialSelection);
    picker->setDoneBlock(std::move(doneBlock));
    // The window's subview list keeps the picker alive, and the picker removes itself from the
    // window once it is hidden.
    window->addSubview(picker);
    picker->show(true);
    return picker;
}

AreaPickView::AreaPickView(const gfx::Rect& frame) : ui::View(frame) {}

void AreaPickView::build() {
    const gfx::Rect frame = bounds();
    const double x = frame.origin.x;
    const double width = frame.size.width;
    const double height = frame.size.height;

    // The dimming layer starts transparent, and show fades it in.
    backgroundView_ = ui::View::make(frame);
    backgroundView_->setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.3));
    backgroundView_->setAlpha(0);
    addSubview(backgroundView_);

    // The toolbar and picker start just below the window's bottom edge, off screen, and show moves
    // them up.
    pickerToobar_ = ui::Toolbar::make({x, height, width, kBarHeight});
    // The item actions hold the view weakly, so the toolbar's items do not keep their own view
    // alive through a cycle.
    std::weak_ptr<ui::View> weak = sharedView();
    // The system's 取消: a plain item that cancels.
    auto cancel =
        ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Cancel, [weak](ui::BarButtonItem&) {
            if (auto self = std::static_pointer_cast<AreaPickView>(weak.lock())) self->returnButtonTouched();
        });
    cancel->setWidth(60);
    // Not tappable: it has no action, and it keeps the dark colour of a title.
    titleItem_ = ui::BarButtonItem::withTitle(title_, ui::BarButtonItemStyle::Plain, nullptr);
    // The title takes the width the two 60-point items leave, less 20 points: 235 points on a
    // 375-point window.
    titleItem_->setWidth(width - 140);
    titleItem_->setTintColor(lessBlackColor());
    auto done =
        ui::BarButtonItem::withTitle("完成", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            if (auto self = std::static_pointer_cast<AreaPickView>(weak.lock())) self->doneButtonTouched();
        });
    done->setWidth(60);
    done->setDefault(true);
    pickerToobar_->setItems({cancel, titleItem_, done});
    addSubview(pickerToobar_);

    pickerView_ = ui::PickerView::make({x, height + kBarHeight, width, kPickerHeight});
    pickerView_->setBackgroundColor(gfx::Color::white());
    pickerView_->setShowsSelectionIndicator(true);
    auto self = std::static_pointer_cast<AreaPickView>(sharedView());
    // Passed as weak pointers, so the picker does not own its data source and delegate.
    pickerView_->setDataSource(std::weak_ptr<ui::PickerViewDataSource>(self));
    pickerView_->setDelegate(std::weak_ptr<ui::PickerViewDelegate>(self));
    addSubview(pickerView_);
}

void AreaPickView::setTitle(const std::string& title) {
    title_ = title;
    if (titleItem_) titleItem_->setTitle(title);
}

void AreaPickView::setComponentCount(int count) {
    // Counts are clamped to 1 to 3, the depth of the tree, so 5 gives 3 and 0 gives 1. Every
    // column's selection then restarts at its first row.
    componentCount_ = std::clamp(count, 1, 3);
    selectedIndexDictionary_.clear();
    for (int component = 0; component < componentCount_; ++component) selectedIndexDictionary_[component] = 0;
    if (pickerView_) pickerView_->reloadAllComponents();
}

void AreaPickView::setInitialSelections(std::vector<base::Value> keys) {
    initialSelections_ = std::move(keys);
    // findAreasWithKeys calls back before it returns, so the captured this is used only during
    // this call.
    AreaManager::findAreasWithKeys(initialSelections_, [this](std::optional<base::ValueArray>,
                                                              std::optional<std::vector<size_t>> positions) {
        if (!positions) return;
        for (size_t component = 0; component < positions->size(); ++component) {
            // Positions come one per found key and in tree order, so the nth found area gives the
            // row of column n.
            const int row = static_cast<int>((*positions)[component]);
            selectedIndexDictionary_[static_cast<int>(component)] = row;
            // Positions beyond the column count are still stored but are never shown in the
            // picker.
            if (!pickerView_ || static_cast<int>(component) >= componentCount_) continue;
            // A column's rows follow the selection before it.
            pickerView_->reloadComponent(static_cast<int>(component));
            pickerView_->selectRow(row, static_cast<int>(component), true);
        }
    });
}

int AreaPickView::selectedRow(int component) const {
    auto found = selectedIndexDictionary_.find(component);
    // A column with no stored selection reads as its first row.
    return found == selectedIndexDictionary_.end() ? 0 : found->second;
}

void AreaPickView::show(bool shows) {
    const double height = bounds().size.height;
    std::weak_ptr<ui::View> weak = sharedView();
    // Showing and hiding both slide over 0.3 seconds. Only a hide removes the view when the slide
    // ends, and it does so through a weak pointer in case the view is already gone.
    ui::View::animateWithDuration(
        0.3,
        [this, shows, height] {
            gfx::Rect pickerFrame = pickerView_->frame();
            // When shown, the picker sits flush with the bottom and the toolbar sits directly
            // above it. When hidden, both sit past the bottom edge.
            pickerFrame.origin.y = shows ? height - kPickerHeight : height + kBarHeight;
            pickerView_->setFrame(pickerFrame);
            gfx::Rect barFrame = pickerToobar_->frame();
            barFrame.origin.y = shows ? height - kPickerHeight - kBarHeight : height;
            pickerToobar_->setFrame(barFrame);
            backgroundView_->setAlpha(shows ? 1 : 0);
        },
        [weak, shows](bool) {
            if (shows) return;
            if (auto self = weak.lock()) self->removeFromSuperview();
        });
}

const base::ValueArray& AreaPickView::areasWithComponent(int component) const {
    const base::ValueArray* areas = &AreaManager::areaArray();
    for (int level = 0; level < component; ++level) {
        // Only the province and city levels are followed, so any column beyond the third has no
        // rows.
        if (level > 1) return noAreas();
        const int row = selectedRow(level);
        // A stored row past the end of its level gives no rows, and nothing is read out of bounds.
        if (row < 0 || row >= static_cast<int>(areas->size())) return noAreas();
        // Each step goes into the selected area's "subArea". For column 2 this follows the
        // province row and then the city row.
        areas = (*areas)[static_cast<size_t>(row)]["subArea"].array();
        if (!areas) return noAreas();
    }
    return component > 2 ? noAreas() : *areas;
}

const base::Value& AreaPickView::areaWithComponent(int component, int index) const {
    const auto& areas = areasWithComponent(component);
    // An out-of-range index gives the empty dictionary, so titles and done results fall back to
    // empty.
    if (index < 0 || index >= static_cast<int>(areas.size())) return noArea();
    return areas[static_cast<size_t>(index)];
}

void AreaPickView::returnButtonTouched() { show(false); }

void AreaPickView::doneButtonTouched() {
    std::vector<int> rows;
    base::ValueArray areas;
    for (int component = 0; component < componentCount_; ++component) {
        const int row = selectedRow(component);
        rows.push_back(row);
        base::ValueDict area;
        // A column whose row finds no area still contributes an empty dictionary, so areas holds
        // one entry for each column.
        if (const base::ValueDict* found = areaWithComponent(component, row).dict()) area = *found;
        // The children are dropped, so the done block receives only the area's own fields.
        area.erase("subArea");
        areas.emplace_back(std::move(area));
    }
    // The block runs before the sheet starts to hide.
    if (doneBlock_) doneBlock_(*this, rows, areas);
    show(false);
}

int AreaPickView::numberOfComponentsInPickerView(ui::PickerView&) { return componentCount_; }

int AreaPickView::numberOfRowsInComponent(ui::PickerView&, int component) {
    return static_cast<int>(areasWithComponent(component).size());
}

std::string AreaPickView::titleForRow(ui::PickerView&, int row, int component) {
    const std::string* name = areaWithComponent(component, row)["name"].text();
    return name ? *name : std::string();
}

void AreaPickView::didSelectRow(ui::PickerView& picker, int row, int component) {
    selectedIndexDictionary_[component] = row;
    // Changing the province moves the city column back to its first row, and with three columns
    // the district column too; changing the city resets only the district.
    if (component == 0 && componentCount_ >= 2) {
        selectedIndexDictionary_[1] = 0;
        picker.reloadComponent(1);
        picker.selectRow(0, 1, true);
    }
    if ((component == 0 || component == 1) && componentCount_ == 3) {
        selectedIndexDictionary_[2] = 0;
        picker.reloadComponent(2);
        picker.selectRow(0, 2, true);
    }
}

}  // namespace tvk
