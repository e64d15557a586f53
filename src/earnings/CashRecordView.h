#pragma once

#include <memory>

#include "earnings/MMoney.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

namespace tvk {

// The member's withdrawal requests: the stored list at once, then the server's, again on each pull.
// A failed refresh keeps the rows and says nothing.
class CashRecordView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    // Starts the request at once.
    static std::shared_ptr<CashRecordView> make(const gfx::Rect& frame);
    explicit CashRecordView(const gfx::Rect& frame);

    const MMoney::CashRecords& elements() const { return elements_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    void getCashRecords();

    void layoutSubviews() override;

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 0.01; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 20; }

  private:
    MMoney::CashRecords elements_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<MMoney> request_;
};

}  // namespace tvk
