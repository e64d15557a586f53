#include "earnings/CashRecordView.h"

#include "earnings/CashRecordCell.h"
#include "earnings/IncomeDisplayTexts.h"
#include "proto/IncomeValues.h"
#include "widgets/AppColor.h"
#include "widgets/ScrollViewPullRefresh.h"

namespace tvk {

std::shared_ptr<CashRecordView> CashRecordView::make(const gfx::Rect& frame) {
    auto view = std::make_shared<CashRecordView>(frame);
    view->tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(view));
    view->tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(view));
    std::weak_ptr<CashRecordView> weak = view;
    addPullToRefresh(*view->tableView_, [weak] {
        if (auto self = weak.lock()) self->getCashRecords();
    });
    view->getCashRecords();
    return view;
}

CashRecordView::CashRecordView(const gfx::Rect& frame)
    : ui::View(frame), elements_(MMoney::userCashRecordsCache()) {
    tableView_ = ui::TableView::make(bounds(), ui::TableViewStyle::Grouped);
    tableView_->setBackgroundColor(gfx::Color::white());
    tableView_->setRowHeight(CashRecordCell::kHeight);
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setClipsToBounds(true);
    CashRecordCell::registerNib();
    tableView_->registerCellNib(CashRecordCell::kClassName);
    tableView_->setTableHeaderView(CashRecordHeader::make(bounds().size.width));
    addSubview(tableView_);
}

void CashRecordView::layoutSubviews() { tableView_->setFrame(bounds()); }

void CashRecordView::getCashRecords() {
    request_ = std::make_shared<MMoney>();
    std::weak_ptr<CashRecordView> weak = std::static_pointer_cast<CashRecordView>(sharedView());
    request_->getUserCashRecords([weak](std::optional<MMoney::CashRecords> records, auto error) {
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

int CashRecordView::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(elements_.size()); }

std::shared_ptr<ui::TableViewCell> CashRecordView::cellForRowAtIndexPath(ui::TableView& table,
                                                                         const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<CashRecordCell>(
        table.dequeueReusableCell(CashRecordCell::kClassName, indexPath));
    if (!cell) return nullptr;
    const PBCashRecord& record = elements_.at(static_cast<size_t>(indexPath.row));
    cell->contentView()->setBackgroundColor(colorWithHexString(indexPath.row % 2 ? "f1f3f7" : "ffffff"));
    cell->timeLabel()->setText(timeString(record));
    cell->moneyLabel()->setText(moneyString(record).value_or(""));
    cell->statusLabel()->setText(statusString(record));
    cell->setType(record.cashtype());
    cell->statusLabel()->setTextColor(
        colorWithHexString(record.status() == CashRecordStatusApproved ? "7bb93e" : "ff7f00"));
    return cell;
}

}  // namespace tvk
