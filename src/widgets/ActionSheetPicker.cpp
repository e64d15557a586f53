/*
 * Builds the picker sheet. The picker is its own data source, picker delegate and sheet delegate,
 * and it gets its rows and done block before it is shown. It answers the sheet's button with the
 * row selected in column 0.
 */
#include "widgets/ActionSheetPicker.h"

namespace tvk {

std::shared_ptr<ui::ActionSheet> ActionSheetPicker::show(ui::View& view, const std::string& title,
                                                         std::vector<std::string> rows, int startRow,
                                                         DoneBlock done) {
    auto picker = std::make_shared<ActionSheetPicker>(gfx::Rect{0, 0, view.bounds().size.width, kHeight});
    picker->rows_ = std::move(rows);
    picker->done_ = std::move(done);
    picker->setDataSource(std::weak_ptr<ui::PickerViewDataSource>(picker));
    picker->setDelegate(std::weak_ptr<ui::PickerViewDelegate>(picker));
    picker->setShowsSelectionIndicator(true);
    // An out-of-range start row leaves the picker at its default selection.
    if (picker->hasRow(startRow)) picker->selectRow(startRow, 0, false);
    auto sheet = ui::ActionSheet::make(title, std::weak_ptr<ui::ActionSheetDelegate>(picker), std::nullopt,
                                       std::nullopt, {"完成"});
    sheet->setAccessoryView(picker);
    sheet->showInView(view);
    return sheet;
}

std::string ActionSheetPicker::titleForRow(ui::PickerView&, int row, int) {
    return hasRow(row) ? rows_[static_cast<size_t>(row)] : std::string();
}

void ActionSheetPicker::actionSheetClickedButtonAtIndex(ui::ActionSheet&, int) {
    const int row = selectedRowInComponent(0);
    // Every button index reports. Nothing is reported when no block is set or when the selected
    // row lies outside the rows.
    if (done_ && hasRow(row)) done_(row, rows_[static_cast<size_t>(row)]);
}

}  // namespace tvk
