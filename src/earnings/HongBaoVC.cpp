/*
 * Lists the red-packet groups and opens a group's chat on tap. items builds the rows once in
 * viewDidLoad from the global hong-bao config; the data source methods read them from elements_.
 * didSelectRowAtIndexPath checks login and VIP level against the row's group type before pushing
 * an HongBaoChatVC made from that row's title and type. viewDidLoad also asks MHongBao for the
 * timer and sponsor messages ahead of any chat.
 */
#include "earnings/HongBaoVC.h"

#include "accounts/LoginVC.h"
#include "accounts/MUser.h"
#include "earnings/HongBaoChatVC.h"
#include "earnings/MHongBao.h"
#include "platform/ui/NavigationController.h"
#include "shell/MGlobal.h"
#include "widgets/AppColor.h"
#include "widgets/BlockAlerts.h"

namespace tvk {

std::vector<HongBaoCellItem> HongBaoCellItem::items() {
    constexpr const char* kSubTitle = "每日红包，抢不停";
    // The plain group is always first; VIP1 is added only when didopengroup2 is set and VIP2 only
    // when didopengroup3 is set, so a missing config gives a single row. Example: group2 off and
    // group3 on yields plain, VIP2, with VIP2 at row 1.
    std::vector<HongBaoCellItem> items{{{"group_plain", "普通群", kSubTitle}, HongBaoGroupTypeNormal}};
    auto config = MGlobal::hongBaoConfig();
    if (config && config->didopengroup2())
        items.push_back({{"group_vip2", "VIP1群", kSubTitle}, HongBaoGroupTypeVIP1});
    if (config && config->didopengroup3())
        items.push_back({{"group_vip3", "VIP2群", kSubTitle}, HongBaoGroupTypeVIP2});
    return items;
}

void HongBaoVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("红包群");
    auto root = view();
    root->setBackgroundColor(lightLightGrayColor());
    tableView_ = ui::TableView::make(root->bounds(), ui::TableViewStyle::Grouped);
    tableView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    tableView_->setBackgroundColor(gfx::Color::white());
    tableView_->setSeparatorColor(gfx::Color::rgba(0, 0, 0, 0.08));
    tableView_->registerCellClass<HongBaoCell>(HongBaoCell::kClassName);
    // The table holds this controller as both data source and delegate through the shared pointer
    // sharedController returns.
    auto self = std::dynamic_pointer_cast<HongBaoVC>(sharedController());
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    root->addSubview(tableView_);
    // Rows are read from the config only here, so a later config change shows only when the view
    // loads again.
    elements_ = HongBaoCellItem::items();
    // So that the chat finds a clock and sponsor messages.
    MHongBao::getHongBaoTimer();
    MHongBao::getHongBaoAds();
}

void HongBaoVC::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Shows the bar on every appearance, animated as the appearance is.
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

int HongBaoVC::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(elements_.size()); }

std::shared_ptr<ui::TableViewCell> HongBaoVC::cellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& indexPath) {
    auto cell =
        std::dynamic_pointer_cast<HongBaoCell>(table.dequeueReusableCell(HongBaoCell::kClassName, indexPath));
    // at() throws for a row past elements_, which numberOfRowsInSection keeps the table from
    // asking for.
    cell->setItem(elements_.at(static_cast<size_t>(indexPath.row)));
    return cell;
}

void HongBaoVC::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, true);
    // Out-of-range rows are dropped after the deselect.
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= elements_.size()) return;
    const HongBaoCellItem item = elements_[static_cast<size_t>(indexPath.row)];
    // The gate belongs to the group, not to the row it happens to be on.
    if (item.type != HongBaoGroupTypeNormal) {
        // Any VIP row without a logged-in member presents the login screen instead of the chat.
        auto user = MUser::currentUser();
        if (!user) {
            presentViewController(LoginVC::instanceNavigationController(), true);
            return;
        }
        // VIP2 needs level 2 or more and VIP1 level 1 or more; a level-1 member enters VIP1 but
        // gets the vip2 alert on the VIP2 row.
        if (item.type == HongBaoGroupTypeVIP2 && user->level() < 2) {
            showAlertViewWithMessage(*view(), "达到vip2等级才可进入", nullptr);
            return;
        }
        if (item.type == HongBaoGroupTypeVIP1 && user->level() < 1) {
            showAlertViewWithMessage(*view(), "达到vip1等级才可进入", nullptr);
            return;
        }
    }
    auto navigation = navigationController();
    if (!navigation) return;
    // The chat's title and type come from the item, so a VIP2 row opens a VIP2 chat wherever it
    // sits in the list.
    auto chat = std::make_shared<HongBaoChatVC>(item.title, item.type);
    chat->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(chat, true);
}

}  // namespace tvk
