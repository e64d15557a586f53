#pragma once

#include <memory>

#include "earnings/MMoney.h"
#include "earnings/MoneyRecordList.h"

namespace tvk {

// An income list: a plain table of rows 50 high.
template <class Records>
class IncomeList : public MoneyRecordList<Records> {
  public:
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 0.1; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 0.1; }

  protected:
    IncomeList(const gfx::Rect& frame, Records stored)
        : MoneyRecordList<Records>(frame, ui::TableViewStyle::Plain, std::move(stored)) {
        this->tableView_->setShowsVerticalScrollIndicator(true);
        this->tableView_->setRowHeight(50);
    }
};

// The member's task income records.
class IncomeMissonList : public IncomeList<MMoney::MissionIncomeRecords> {
  public:
    static std::shared_ptr<IncomeMissonList> make(const gfx::Rect& frame);
    explicit IncomeMissonList(const gfx::Rect& frame);
    void getMissonIncomeList();
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
};

// One row per invited friend: the invite income from them and their own task income.
class IncomeInviteList : public IncomeList<MMoney::InviteIncomeRecords> {
  public:
    static std::shared_ptr<IncomeInviteList> make(const gfx::Rect& frame);
    explicit IncomeInviteList(const gfx::Rect& frame);
    void getInviteIncomeList();
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
};

}  // namespace tvk
