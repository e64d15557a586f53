/*
 * Declares the settings screen and its row cell. SettingCell owns its four subviews outright and
 * sets their frames in layoutSubviews. SettingVC serves as its own table data source and delegate,
 * keeping the row groups, the cache-size text and the two notification tokens that keep its login
 * and logout handlers registered.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/SettingItem.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

namespace tvk {

// A settings row: icon, title, and a grey subtitle at the right.
class SettingCell : public ui::TableViewCell {
  public:
    // Reuse identifier under which SettingVC registers and dequeues this cell.
    static constexpr const char* kClassName = "SettingCell";

    SettingCell();
    ui::ImageView* logoImageView() const { return logoImageView_.get(); }
    ui::Label* titleLabel() const { return titleLabel_.get(); }
    ui::Label* subTitleLabel() const { return subTitleLabel_.get(); }
    void layoutSubviews() override;

  private:
    // Held as shared pointers, so these stay valid for the cell's lifetime, unlike the weak
    // references of views built from interface files.
    std::shared_ptr<ui::ImageView> logoImageView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> subTitleLabel_;
    // The arrow has no getter; every row shows it unchanged.
    std::shared_ptr<ui::ImageView> arrow_;
};

// "设置": the account screens, the image cache with its size, rating, about, privacy and, while a
// member is logged in, logout. Opened from the Home header; push a new one.
class SettingVC : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    static constexpr const char* kClassName = "SettingVC";

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    // Empty until the first measurement returns and again after the cache is cleared.
    const std::optional<std::string>& usedCacheString() const { return usedCacheString_; }
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void updateTableFooterView();
    void getUsedCache();
    void clearUsedCache();
    void logoutButtonTouched();

    int numberOfSectionsInTableView(ui::TableView& table) override;
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    // Fixed sizes: 50-point rows, 20-point section headers and 0.5-point section footers.
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return 50;
    }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 20; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 0.5; }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

  private:
    void push(std::shared_ptr<ui::ViewController> screen);

    std::shared_ptr<ui::TableView> tableView_;
    // Kept while detached so updateTableFooterView can attach it again after a login.
    std::shared_ptr<ui::View> tableViewFooter_;
    // Indexed by section, then by row, as the data source and the tap dispatch read it.
    std::vector<std::vector<SettingItem>> elements_;
    std::optional<std::string> usedCacheString_;
    // Tokens of the observers added in viewDidLoad.
    base::Observation loginObservation_;
    base::Observation logoutObservation_;
};

}  // namespace tvk
