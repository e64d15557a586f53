/*
 * Declares the withdrawal-record list on the generic record list. It provides its own row cells
 * and gives each section an almost invisible header and a gap below.
 */
#pragma once

#include <memory>

#include "earnings/MMoney.h"
#include "earnings/MoneyRecordList.h"

namespace tvk {

// The member's withdrawal requests.
class CashRecordView : public MoneyRecordList<MMoney::CashRecords> {
  public:
    // Starts the request at once.
    static std::shared_ptr<CashRecordView> make(const gfx::Rect& frame);
    explicit CashRecordView(const gfx::Rect& frame);

    // Reloads through the same MMoney request that make starts.
    void getCashRecords();

    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    // A near-zero height rather than 0, so a header height is still given.
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 0.01; }
    // Leaves a 20-point gap under each section.
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 20; }
};

}  // namespace tvk
