/*
 * Declares the account binding screen, which serves as its own table's data source and delegate.
 * Its sections of BindingCellItem rows live in elments_, and an observation of the user-info
 * notification keeps the WeChat row's subtitle current.
 */
#pragma once

#include <memory>
#include <vector>

#include "accounts/BindingCellItem.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace tvk {

// "帐号绑定": the outside accounts that can be bound to the member's account (WeChat). Pushed from the
// settings for a logged-in member.
class BindingVC : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    ~BindingVC() override;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::vector<std::vector<BindingCellItem>>& elments() const { return elments_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void refreshWithLoginOrLogout();

    int numberOfSectionsInTableView(ui::TableView& table) override;
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& table,
                                                  const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& table, int section) override;
    std::optional<double> heightForFooterInSection(ui::TableView& table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

  private:
    std::shared_ptr<ui::TableView> tableView_;
    // Sections of rows. The WeChat row is section 0, row 0.
    std::vector<std::vector<BindingCellItem>> elments_;
    // Kept as a member so the observer stays registered while the screen exists.
    base::Observation userInfoObservation_;
    // True from the tap until the binding answers; the destructor dismisses the spinner only while
    // it is true.
    bool showsSpinner_ = false;
};

}  // namespace tvk
