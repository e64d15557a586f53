/*
 * Shows the account binding table and starts WeChat binding when its row is tapped. viewDidLoad
 * loads the rows, builds the table below the top area, and observes the user-info notification.
 * That notification runs refreshWithLoginOrLogout, which rewrites the WeChat subtitle from the
 * current user and reloads that row. The table callbacks read elments_ by section and row.
 */
#include "accounts/BindingVC.h"

#include "accounts/AccountForm.h"
#include "accounts/BindingCell.h"
#include "accounts/MUser.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "widgets/AppColor.h"
#include "widgets/HubHelper.h"

namespace tvk {

namespace {

// False when nobody is logged in.
bool didBindWechat() {
    auto user = MUser::currentUser();
    return user && user->didbindingwechat();
}

const ui::IndexPath kWechatRow{0, 0};

}  // namespace

BindingVC::~BindingVC() {
    if (showsSpinner_) HubHelper::dismiss();
}

void BindingVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("帐号绑定");
    view()->setBackgroundColor(lightLightGrayColor());
    elments_ = BindingCellItem::items();

    BindingCell::registerNib();
    // The view lies under the bar, translucent or not: the table starts below it and needs no inset.
    setAutomaticallyAdjustsScrollViewInsets(false);
    gfx::Rect frame = view()->bounds();
    // The table begins kContentTop down and is shortened by the same amount, so its bottom stays
    // at the view's bottom.
    frame.origin.y += accountform::kContentTop;
    frame.size.height -= accountform::kContentTop;
    tableView_ = ui::TableView::make(frame, ui::TableViewStyle::Grouped);
    tableView_->registerCellNib(BindingCell::kClassName);
    tableView_->setBackgroundColor(gfx::Color::clear());
    tableView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    auto self = std::static_pointer_cast<BindingVC>(sharedController());
    tableView_->setDelegate(self);
    tableView_->setDataSource(self);
    view()->addSubview(tableView_);

    userInfoObservation_ = base::NotificationCenter::defaultCenter().addObserver(
        kUserDidGetUserInfoNotificationKey, nullptr,
        [this](const base::Notification&) { refreshWithLoginOrLogout(); });
    // Also runs once now, so the subtitle shows the current state before any notification arrives.
    refreshWithLoginOrLogout();
}

void BindingVC::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

void BindingVC::refreshWithLoginOrLogout() {
    // Does nothing before viewDidLoad has filled elments_.
    if (elments_.empty() || elments_[0].empty()) return;
    elments_[0][0].subTitle = didBindWechat() ? "已绑定微信" : "去微信授权";
    if (tableView_) tableView_->reloadRows({kWechatRow}, ui::TableViewRowAnimation::None);
}

int BindingVC::numberOfSectionsInTableView(ui::TableView&) { return static_cast<int>(elments_.size()); }

int BindingVC::numberOfRowsInSection(ui::TableView&, int section) {
    // at throws on a section past the end rather than reading outside the vector.
    return static_cast<int>(elments_.at(static_cast<size_t>(section)).size());
}

std::shared_ptr<ui::TableViewCell> BindingVC::cellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& indexPath) {
    auto cell =
        std::dynamic_pointer_cast<BindingCell>(table.dequeueReusableCell(BindingCell::kClassName, indexPath));
    // A plain empty cell stands in if the dequeued cell is not a BindingCell.
    if (!cell) return std::make_shared<ui::TableViewCell>();
    const BindingCellItem& item =
        elments_.at(static_cast<size_t>(indexPath.section)).at(static_cast<size_t>(indexPath.row));
    cell->logoImageView()->setImage(ui::Image::imageNamed(item.logo));
    cell->titleLabel()->setText(item.title);
    cell->subTitleLabel()->setText(item.subTitle);
    cell->setSubTitleIsGray(indexPath == kWechatRow);
    return cell;
}

std::optional<double> BindingVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return 50; }

std::optional<double> BindingVC::heightForHeaderInSection(ui::TableView&, int) { return 20; }

std::optional<double> BindingVC::heightForFooterInSection(ui::TableView&, int) { return 0.1; }

void BindingVC::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, true);
    // Rows other than WeChat, and a WeChat account that is already bound, do nothing.
    if (indexPath != kWechatRow || didBindWechat()) return;
    showsSpinner_ = true;
    HubHelper::show();
    std::weak_ptr<ui::ViewController> weak = sharedController();
    // Success does not change the subtitle here; that happens through refreshWithLoginOrLogout
    // when the user-info notification arrives.
    MUser::bindingWechatInVC(weak, [weak](std::optional<base::Error> error) {
        auto self = std::static_pointer_cast<BindingVC>(weak.lock());
        if (!self) return;
        self->showsSpinner_ = false;
        if (error) {
            HubHelper::showErrorWithError(*error);
        } else {
            HubHelper::showSuccessWithMessage("绑定成功");
        }
    });
}

}  // namespace tvk
