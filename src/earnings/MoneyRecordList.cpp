/*
 * Loads and shows a money record list: the constructor fills the rows from stored records, start
 * points the table's data source and delegate at the list and installs the pull, and loadRecords
 * sends the request on a fresh MMoney. start and loadRecords take weak references from the list,
 * so they need it already owned by a shared_ptr.
 */
#include "earnings/MoneyRecordList.h"

#include "widgets/ScrollViewPullRefresh.h"

namespace tvk {

template <class Records>
MoneyRecordList<Records>::MoneyRecordList(const gfx::Rect& frame, ui::TableViewStyle style, Records stored)
    : ui::View(frame), elements_(std::move(stored)) {
    tableView_ = ui::TableView::make(bounds(), style);
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setClipsToBounds(true);
    addSubview(tableView_);
}

template <class Records>
void MoneyRecordList<Records>::start(const std::shared_ptr<MoneyRecordList>& list, Load load) {
    list->tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(list));
    list->tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(list));
    std::weak_ptr<MoneyRecordList> weak = list;
    addPullToRefresh(*list->tableView_, [weak, load] {
        if (auto self = weak.lock()) self->loadRecords(load);
    });
    list->loadRecords(load);
}

template <class Records>
void MoneyRecordList<Records>::loadRecords(Load load) {
    // A new load replaces request_, freeing any running MMoney, which cancels it so its completion
    // never runs; the kept one is released in the completion.
    request_ = std::make_shared<MMoney>();
    std::weak_ptr<MoneyRecordList> weak = std::static_pointer_cast<MoneyRecordList>(sharedView());
    ((*request_).*load)([weak](std::optional<Records> records, std::optional<base::Error> error) {
        auto self = weak.lock();
        if (!self) return;
        // Rows change only on success with a list; on failure the old rows stay, but the pull
        // indicator stops either way.
        if (!error && records) {
            self->elements_ = std::move(*records);
            self->tableView_->reloadData();
        }
        stopPullToRefresh(*self->tableView_);
        self->request_.reset();
    });
}

// The template bodies live only in this file, so the three record types used are instantiated
// here.
template class MoneyRecordList<MMoney::CashRecords>;
template class MoneyRecordList<MMoney::MissionIncomeRecords>;
template class MoneyRecordList<MMoney::InviteIncomeRecords>;

}  // namespace tvk
