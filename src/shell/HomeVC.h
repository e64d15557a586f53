#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/base/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "shell/HomeHeader.h"
#include "shell/HomeSectionViews.h"
#include "shell/MHome.h"
#include "shell/TabBarController.h"

namespace tvk {

// "首页": the member's dashboard. A bar that turns orange as the list scrolls, the header (member,
// income figures, tiles, advertisement), then announcements, the red-packet entry and high-income
// articles, the stored sections first and then the server's.
class HomeVC : public ui::ViewController,
               public ui::TableViewDataSource,
               public ui::TableViewDelegate,
               public ResetsContentOffset {
  public:
    static constexpr double kTabBarHeight = 49;
    // The offset over which the bar turns orange, and its strongest alpha.
    static constexpr double kFadeDistance = 107;
    static constexpr double kMaxBarAlpha = 0.9;
    // Pulled further down than this, the bar gets out of the way.
    static constexpr double kHideBarOffset = -20;

    // The alpha of the bar's orange for a vertical offset (negative: transparent).
    static double barAlphaForOffset(double y);
    // The orange alpha applied last in this run (-1 before any).
    static double lastBarAlpha();

    const std::shared_ptr<HomeNavigationBar>& customBar() const { return customBar_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<HomeHeader>& header() const { return header_; }
    const MHome::HomeItems& elements() const { return elements_; }
    void setElements(MHome::HomeItems elements);

    void getHomeInfos();
    // Whether a Home request is on its way.
    bool isGettingHomeInfos() const { return !homeRequests_.empty(); }
    void refreshWithLoginOrLogout();
    void resetNavBarWithY(double y);

    // The actions of the header, the section headers and the rows.
    void presentLoginVC();
    void pushAvatarVC();
    void headerButtonsTouched(ui::Control& sender);
    void incomeButtonTouched(ui::Control& sender);
    void headerCashRecordButtonTouched();
    void sectionHeaderButtonsTouched(ui::Control& sender);
    // Pushes over the tab bar; nothing for no screen.
    void pushVC(const std::shared_ptr<ui::ViewController>& screen);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }
    void viewControllerResetContentOffset(ui::ViewController& viewController) override;

    int numberOfSectionsInTableView(ui::TableView& table) override;
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& table, int section) override;
    std::optional<double> heightForFooterInSection(ui::TableView& table, int section) override { return 0.01; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

  private:
    const HomeItem* element(int section) const;
    // Whether a member is logged in; otherwise presents the login flow.
    bool loggedInOrLogin();
    void wakeFollowers();

    std::shared_ptr<HomeNavigationBar> customBar_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<HomeHeader> header_;
    MHome::HomeItems elements_;
    // The Home requests still running, each held until its answer.
    std::vector<std::shared_ptr<MHome>> homeRequests_;
    std::vector<base::Observation> observations_;
};

}  // namespace tvk
