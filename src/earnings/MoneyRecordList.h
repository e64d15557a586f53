#pragma once

#include <memory>

#include "earnings/MMoney.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

namespace tvk {

// A list of the member's money records: the stored ones at once, then the server's, again on each
// pull. A failed refresh keeps the rows and says nothing.
template <class Records>
class MoneyRecordList : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    const Records& elements() const { return elements_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    void layoutSubviews() override { tableView_->setFrame(bounds()); }
    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(elements_.size()); }

  protected:
    using Load = void (MMoney::*)(MMoney::RecordsCompletion<Records>);

    // A table of `style` filling the list, its rows the stored records.
    MoneyRecordList(const gfx::Rect& frame, ui::TableViewStyle style, Records stored);
    // Wires the table to the list, installs the pull and loads at once.
    static void start(const std::shared_ptr<MoneyRecordList>& list, Load load);
    void loadRecords(Load load);

    Records elements_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<MMoney> request_;
};

}  // namespace tvk
