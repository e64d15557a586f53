#pragma once

#include <memory>

#include "earnings/MMoney.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

namespace tvk {

// An income list: the stored records at once, then the server's, again on each pull. A failed refresh
// keeps the rows and says nothing.
template <class Records>
class IncomeList : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    explicit IncomeList(const gfx::Rect& frame);

    const Records& elements() const { return elements_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    void layoutSubviews() override { tableView_->setFrame(bounds()); }
    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(elements_.size()); }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 0.1; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 0.1; }

  protected:
    using Load = void (MMoney::*)(MMoney::RecordsCompletion<Records>);
    // Wires the table to the list, installs the pull and loads at once.
    static void start(const std::shared_ptr<IncomeList>& list, Load load);
    void loadRecords(Load load);

    Records elements_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<MMoney> request_;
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
