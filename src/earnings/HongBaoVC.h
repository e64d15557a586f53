#pragma once

#include <memory>
#include <vector>

#include "earnings/EarnRowCell.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "proto/HongBaoValues.h"

namespace tvk {

// A group of the list with the group type its chat opens with, whatever its row.
struct HongBaoCellItem : EarnRowItem {
    HongBaoGroupType type = HongBaoGroupTypeNormal;
    // The plain group, then the VIP groups the configuration opened.
    static std::vector<HongBaoCellItem> items();
};

class HongBaoCell : public EarnRowCell {
  public:
    static constexpr const char* kClassName = "HongBaoCell";
};

// "红包群": the red-packet groups a member may enter; VIP groups need a login and a level.
class HongBaoVC : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::vector<HongBaoCellItem>& elements() const { return elements_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return EarnRowCell::kHeight;
    }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 0.01; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 20; }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

  private:
    std::shared_ptr<ui::TableView> tableView_;
    std::vector<HongBaoCellItem> elements_;
};

}  // namespace tvk
