#pragma once

#include <memory>

#include "earnings/MMoney.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace tvk {

// "收入榜": the members with the highest income; the stored ranking at once, then the server's, again on
// each pull. Open it with std::make_shared<IncomeRankVC>() and push it.
class IncomeRankVC : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    static constexpr double kTop = 64;

    const MMoney::IncomeRanks& elements() const { return elements_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    void getIncomeRankList();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 0.1; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 0.1; }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

  private:
    MMoney::IncomeRanks elements_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<MMoney> request_;
};

}  // namespace tvk
