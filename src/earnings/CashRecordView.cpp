/*
 * Shows the member's withdrawal requests in the shared record list. The list is given the cached
 * cash records and loads new ones through MMoney's cash-record request. Each row fills a record
 * cell with the texts worked out from its record.
 */
#include "earnings/CashRecordView.h"

#include "earnings/CashRecordCell.h"
#include "earnings/IncomeDisplayTexts.h"
#include "proto/IncomeValues.h"
#include "widgets/AppColor.h"

namespace tvk {

std::shared_ptr<CashRecordView> CashRecordView::make(const gfx::Rect& frame) {
    auto view = std::make_shared<CashRecordView>(frame);
    // The request starts here rather than in the constructor, since start takes the shared
    // pointer, and a constructor has none of itself.
    start(view, &MMoney::getUserCashRecords);
    return view;
}

CashRecordView::CashRecordView(const gfx::Rect& frame)
    : MoneyRecordList(frame, ui::TableViewStyle::Grouped, MMoney::userCashRecordsCache()) {
    tableView_->setBackgroundColor(gfx::Color::white());
    tableView_->setRowHeight(CashRecordCell::kHeight);
    // Registered before the table is told of the nib, so dequeuing by this name finds a builder.
    CashRecordCell::registerNib();
    tableView_->registerCellNib(CashRecordCell::kClassName);
    tableView_->setTableHeaderView(CashRecordHeader::make(bounds().size.width));
}

void CashRecordView::getCashRecords() { loadRecords(&MMoney::getUserCashRecords); }

std::shared_ptr<ui::TableViewCell> CashRecordView::cellForRowAtIndexPath(ui::TableView& table,
                                                                         const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<CashRecordCell>(
        table.dequeueReusableCell(CashRecordCell::kClassName, indexPath));
    if (!cell) return nullptr;
    // at throws when the row lies past the loaded records.
    const PBCashRecord& record = elements_.at(static_cast<size_t>(indexPath.row));
    // Even rows are white and odd rows are tinted, so neighbouring records stand apart.
    cell->contentView()->setBackgroundColor(colorWithHexString(indexPath.row % 2 ? "f1f3f7" : "ffffff"));
    cell->timeLabel()->setText(timeString(record));
    cell->moneyLabel()->setText(moneyString(record).value_or(""));
    cell->statusLabel()->setText(statusString(record));
    cell->setType(record.cashtype());
    // Set on every fill, since cells are reused: green for an approved record, orange for any
    // other state.
    cell->statusLabel()->setTextColor(
        colorWithHexString(record.status() == CashRecordStatusApproved ? "7bb93e" : "ff7f00"));
    return cell;
}

}  // namespace tvk
