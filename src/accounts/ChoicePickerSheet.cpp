/*
 * Builds and shows a one-column picker inside an action sheet. The picker is its own data source,
 * delegate and sheet delegate, and it reports the selected row and its title when the sheet's only
 * button is tapped.
 */
#include "accounts/ChoicePickerSheet.h"

namespace tvk {

std::shared_ptr<ui::ActionSheet> ChoicePickerSheet::show(ui::View& view, const std::string& title,
                                                         std::vector<std::string> choices, int startRow,
                                                         DoneBlock done) {
    auto picker = std::make_shared<ChoicePickerSheet>(gfx::Rect{0, 0, view.bounds().size.width, kHeight});
    picker->choices_ = std::move(choices);
    picker->done_ = std::move(done);
    // Weak pointers to itself, so the picker does not keep itself alive.
    picker->setDataSource(std::weak_ptr<ui::PickerViewDataSource>(picker));
    picker->setDelegate(std::weak_ptr<ui::PickerViewDelegate>(picker));
    picker->setShowsSelectionIndicator(true);
    // An out-of-range start row, such as -1 or the list's size, leaves the picker's default
    // selection.
    if (startRow >= 0 && startRow < static_cast<int>(picker->choices_.size()))
        picker->selectRow(startRow, 0, false);
    auto sheet = ui::ActionSheet::make(title, std::weak_ptr<ui::ActionSheetDelegate>(picker), std::nullopt,
                                       std::nullopt, {"完成"});
    sheet->setAccessoryView(picker);
    sheet->showInView(view);
    return sheet;
}

std::string ChoicePickerSheet::titleForRow(ui::PickerView&, int row, int) {
    // A row outside the list gets an empty title.
    return row >= 0 && row < static_cast<int>(choices_.size()) ? choices_[static_cast<size_t>(row)]
                                                               : std::string();
}

void ChoicePickerSheet::actionSheetClickedButtonAtIndex(ui::ActionSheet&, int) {
    const int row = selectedRowInComponent(0);
    // The button index is not read. The callback runs only when it is set and the selected row is
    // not negative.
    if (done_ && row >= 0) done_(row, titleForRow(*this, row, 0));
}

}  // namespace tvk
