#include "earnings/IncomeLists.h"

#include "earnings/IncomeDisplayTexts.h"
#include "earnings/IncomeParts.h"
#include "widgets/AppColor.h"
#include "widgets/ScrollViewPullRefresh.h"

namespace tvk {

namespace {

// Every other row is tinted, the first one clear.
gfx::Color rowColour(int row) {
    return row % 2 ? colorWithHexString("F1F3F6") : gfx::Color::clear();
}

}  // namespace

template <class Records>
IncomeList<Records>::IncomeList(const gfx::Rect& frame) : ui::View(frame) {
    tableView_ = ui::TableView::make(bounds(), ui::TableViewStyle::Plain);
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setShowsVerticalScrollIndicator(true);
    tableView_->setRowHeight(50);
    tableView_->setClipsToBounds(true);
    addSubview(tableView_);
}

template <class Records>
void IncomeList<Records>::start(const std::shared_ptr<IncomeList>& list, Load load) {
    list->tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(list));
    list->tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(list));
    std::weak_ptr<IncomeList> weak = list;
    addPullToRefresh(*list->tableView_, [weak, load] {
        if (auto self = weak.lock()) self->loadRecords(load);
    });
    list->loadRecords(load);
}

template <class Records>
void IncomeList<Records>::loadRecords(Load load) {
    request_ = std::make_shared<MMoney>();
    std::weak_ptr<IncomeList> weak = std::static_pointer_cast<IncomeList>(sharedView());
    ((*request_).*load)([weak](std::optional<Records> records, std::optional<base::Error> error) {
        auto self = weak.lock();
        if (!self) return;
        if (!error && records) {
            self->elements_ = std::move(*records);
            self->tableView_->reloadData();
        }
        stopPullToRefresh(*self->tableView_);
        self->request_.reset();
    });
}

template class IncomeList<MMoney::MissionIncomeRecords>;
template class IncomeList<MMoney::InviteIncomeRecords>;

std::shared_ptr<IncomeMissonList> IncomeMissonList::make(const gfx::Rect& frame) {
    auto list = std::make_shared<IncomeMissonList>(frame);
    start(list, &MMoney::getUserMissionIncomeRecords);
    return list;
}

IncomeMissonList::IncomeMissonList(const gfx::Rect& frame) : IncomeList(frame) {
    elements_ = MMoney::missionIncomeRecordsCache();
    IncomeMissonCell::registerNib();
    tableView_->registerCellNib(IncomeMissonCell::kClassName);
    auto header = IncomeViewHeader::make(frame.size.width);
    header->isHiddenInviteOrNot(true);
    tableView_->setTableHeaderView(header);
}

void IncomeMissonList::getMissonIncomeList() { loadRecords(&MMoney::getUserMissionIncomeRecords); }

std::shared_ptr<ui::TableViewCell> IncomeMissonList::cellForRowAtIndexPath(ui::TableView& table,
                                                                           const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<IncomeMissonCell>(
        table.dequeueReusableCell(IncomeMissonCell::kClassName, indexPath));
    if (!cell) return nullptr;
    const auto& record = elements_.at(static_cast<size_t>(indexPath.row));
    cell->backView()->setBackgroundColor(rowColour(indexPath.row));
    cell->ContentLabel()->setText(record.content());
    cell->timeLabel()->setText(incomeTimeString(record));
    cell->moneyLabel()->setText(incomeString(record).value_or(""));
    return cell;
}

std::shared_ptr<IncomeInviteList> IncomeInviteList::make(const gfx::Rect& frame) {
    auto list = std::make_shared<IncomeInviteList>(frame);
    start(list, &MMoney::getUserInviteIncomeRecords);
    return list;
}

IncomeInviteList::IncomeInviteList(const gfx::Rect& frame) : IncomeList(frame) {
    elements_ = MMoney::inviteIncomeRecordsCache();
    IncomeInviteCell::registerNib();
    tableView_->registerCellNib(IncomeInviteCell::kClassName);
    auto header = IncomeViewHeader::make(frame.size.width);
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
    cell->userLabel()->setText(record.nickname());
    cell->inviteIncomeLabel()->setText(inviteIncomeString(record).value_or(""));
    cell->shareIncomeLabel()->setText(missionIncomeString(record).value_or(""));
    return cell;
}

}  // namespace tvk
