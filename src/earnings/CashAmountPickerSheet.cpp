/*
 * Builds a one-column picker that is its own data source and delegate, then puts it in an action
 * sheet it also serves as delegate. When the sheet's only button is pressed, the picker reads its
 * selected row and passes that row and its amount to the stored callback. Amounts and callback are
 * stored before the picker is wired up.
 */
#include "earnings/CashAmountPickerSheet.h"

namespace tvk {

std::shared_ptr<ui::ActionSheet> CashAmountPickerSheet::show(ui::View& view, const std::string& title,
                                                             std::vector<int> amounts, int startRow,
                                                             DoneBlock done) {
    auto picker = std::make_shared<CashAmountPickerSheet>(gfx::Rect{0, 0, view.bounds().size.width, kHeight});
    picker->amounts_ = std::move(amounts);
    picker->done_ = std::move(done);
    // The picker hands itself over only as weak pointers, so none of these links owns it.
    picker->setDataSource(std::weak_ptr<ui::PickerViewDataSource>(picker));
    picker->setDelegate(std::weak_ptr<ui::PickerViewDelegate>(picker));
    picker->setShowsSelectionIndicator(true);
    // A start row outside the list is ignored, and the picker stays where it was made.
    if (startRow >= 0 && startRow < static_cast<int>(picker->amounts_.size())) picker->selectRow(startRow, 0, false);
    auto sheet = ui::ActionSheet::make(title, std::weak_ptr<ui::ActionSheetDelegate>(picker), std::nullopt,
                                       std::nullopt, {"完成"});
    sheet->setAccessoryView(picker);
    sheet->showInView(view);
    return sheet;
}

std::string CashAmountPickerSheet::titleForRow(ui::PickerView&, int row, int) {
    return row >= 0 && row < static_cast<int>(amounts_.size()) ? std::to_string(amounts_[static_cast<size_t>(row)])
                                                                : std::string();
}

void CashAmountPickerSheet::actionSheetClickedButtonAtIndex(ui::ActionSheet&, int) {
    const int row = selectedRowInComponent(0);
    // Nothing is called when no callback is set or the row lies outside the amounts, as it always
    // does with an empty list.
    if (done_ && row >= 0 && row < static_cast<int>(amounts_.size())) done_(row, amounts_[static_cast<size_t>(row)]);
}

}  // namespace tvk
