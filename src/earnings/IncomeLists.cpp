/*
 * Two income tables built on IncomeList: task income records and per-friend invite income records.
 * Each constructor seeds the list with MMoney's cached records, registers its cell nib and sets an
 * IncomeViewHeader configured for its columns. make then calls start with the matching MMoney
 * loader, and the get methods reload through loadRecords with that same loader.
 * cellForRowAtIndexPath fills a cell from elements_ at that row, with an alternating tint.
 */
#include "earnings/IncomeLists.h"

#include "earnings/IncomeDisplayTexts.h"
#include "earnings/IncomeParts.h"
#include "widgets/AppColor.h"
#include "widgets/MemberText.h"

namespace tvk {

namespace {

// Every other row is tinted, the first one clear.
gfx::Color rowColour(int row) {
    // row % 2 is nonzero for odd rows, so rows 1, 3 and 5 are tinted and rows 0, 2 and 4 clear.
    return row % 2 ? colorWithHexString("F1F3F6") : gfx::Color::clear();
}

}  // namespace

std::shared_ptr<IncomeMissonList> IncomeMissonList::make(const gfx::Rect& frame) {
    auto list = std::make_shared<IncomeMissonList>(frame);
    // start is handed the list as a shared pointer, which exists only once make_shared has
    // returned, so loading begins here rather than in the constructor.
    start(list, &MMoney::getUserMissionIncomeRecords);
    return list;
}

IncomeMissonList::IncomeMissonList(const gfx::Rect& frame)
    : IncomeList(frame, MMoney::missionIncomeRecordsCache()) {
    IncomeMissonCell::registerNib();
    // The nib is registered under the class name first so the table can find it by that name.
    tableView_->registerCellNib(IncomeMissonCell::kClassName);
    auto header = IncomeViewHeader::make(frame.size.width);
    // true hides the invite column, leaving the task titles.
    header->isHiddenInviteOrNot(true);
    tableView_->setTableHeaderView(header);
}

void IncomeMissonList::getMissonIncomeList() { loadRecords(&MMoney::getUserMissionIncomeRecords); }

std::shared_ptr<ui::TableViewCell> IncomeMissonList::cellForRowAtIndexPath(ui::TableView& table,
                                                                           const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<IncomeMissonCell>(
        table.dequeueReusableCell(IncomeMissonCell::kClassName, indexPath));
    // A dequeued cell of another class gives no cell at all.
    if (!cell) return nullptr;
    const auto& record = elements_.at(static_cast<size_t>(indexPath.row));
    cell->backView()->setBackgroundColor(rowColour(indexPath.row));
    cell->ContentLabel()->setText(record.content());
    cell->timeLabel()->setText(incomeTimeString(record));
    // An amount with no money text, zero or less, shows as an empty label.
    cell->moneyLabel()->setText(incomeString(record).value_or(""));
    return cell;
}

std::shared_ptr<IncomeInviteList> IncomeInviteList::make(const gfx::Rect& frame) {
    auto list = std::make_shared<IncomeInviteList>(frame);
    start(list, &MMoney::getUserInviteIncomeRecords);
    return list;
}

IncomeInviteList::IncomeInviteList(const gfx::Rect& frame)
    : IncomeList(frame, MMoney::inviteIncomeRecordsCache()) {
    IncomeInviteCell::registerNib();
    tableView_->registerCellNib(IncomeInviteCell::kClassName);
    auto header = IncomeViewHeader::make(frame.size.width);
    // false keeps the invite column and renames the columns for friends.
    header->isHiddenInviteOrNot(false);
    tableView_->setTableHeaderView(header);
}

void IncomeInviteList::getInviteIncomeList() { loadRecords(&MMoney::getUserInviteIncomeRecords); }

std::shared_ptr<ui::TableViewCell> IncomeInviteList::cellForRowAtIndexPath(ui::TableView& table,
                                                                           const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<IncomeInviteCell>(
        table.dequeueReusableCell(IncomeInviteCell::kClassName, indexPath));
    if (!cell) return nullptr;
    const auto& record = elements_.at(static_cast<size_t>(indexPath.row));
    cell->backView()->setBackgroundColor(rowColour(indexPath.row));
    // The nickname goes through setMemberText rather than setText.
    setMemberText(*cell->userLabel(), record.nickname());
    cell->inviteIncomeLabel()->setText(inviteIncomeString(record).value_or(""));
    cell->shareIncomeLabel()->setText(missionIncomeString(record).value_or(""));
    return cell;
}

}  // namespace tvk
