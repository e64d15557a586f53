/*
 * Runs the settings screen and its row cell. viewDidLoad observes login and logout, builds a
 * grouped table below kContentTop with the screen as data source and delegate, prepares a logout
 * footer shown only while a member is logged in, loads the rows from SettingItem::items and starts
 * measuring the image cache. The size is computed on a global queue and written back on the main
 * queue into usedCacheString_. cellForRowAtIndexPath shows that size in the cache row and the app
 * version in the about row. Taps are dispatched by position, and the account section requires a
 * logged-in member.
 */
#include "accounts/SettingVC.h"

#include "accounts/AboutVC.h"
#include "accounts/AccountForm.h"
#include "accounts/BindingVC.h"
#include "accounts/ChangePasswordVC.h"
#include "accounts/FooterButton.h"
#include "accounts/LoginVC.h"
#include "accounts/MUser.h"
#include "accounts/UserInfoVC.h"
#include "core/util/AppVersion.h"
#include "core/util/StringUtils.h"
#include "platform/base/Bundle.h"
#include "platform/base/DispatchQueue.h"
#include "platform/gfx/ImageCache.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/web/FileAddress.h"
#include "shell/AppConstants.h"
#include "shell/MGlobal.h"
#include "widgets/AppColor.h"
#include "widgets/BlockAlerts.h"
#include "widgets/WebVC.h"

namespace tvk {

namespace {

// Positions of the clear-cache and about rows; they must match the order in SettingItem::items.
const ui::IndexPath kCacheRow{1, 0};
const ui::IndexPath kAboutRow{2, 0};

// The privacy page of the package, as a file address.
std::string privacyPageURL() {
    // Without license.html in the package, the privacy WebVC gets an empty address.
    auto path = base::Bundle::main().pathForResource("license", "html");
    return path ? web::fileAddress(*path) : std::string();
}

}  // namespace

// Subviews are created once and added to contentView; layoutSubviews sets their frames from the
// cell size.
SettingCell::SettingCell() {
    setBackgroundColor(gfx::Color::white());
    logoImageView_ = ui::ImageView::make();
    logoImageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    titleLabel_ = ui::Label::make();
    titleLabel_->setFont(gfx::Font::systemFont(16));
    titleLabel_->setTextColor(lessBlackColor());
    subTitleLabel_ = ui::Label::make();
    subTitleLabel_->setFont(gfx::Font::systemFont(14));
    subTitleLabel_->setTextColor(colorWithHexString("#999999"));
    subTitleLabel_->setTextAlignment(gfx::TextAlignment::Right);
    arrow_ = ui::ImageView::make();
    arrow_->setImage(ui::Image::imageNamed("comm_icon_arrow"));
    arrow_->setContentMode(ui::ContentMode::ScaleAspectFit);
    for (const auto& v :
         std::vector<std::shared_ptr<ui::View>>{logoImageView_, titleLabel_, subTitleLabel_, arrow_})
        contentView()->addSubview(v);
}

void SettingCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const gfx::Size size = contentView()->bounds().size;
    const double middle = size.height / 2;
    // Example: a 50-point row gives middle 25, so the 24-point icon spans y 13 to 37 and the title
    // starts at x 51.
    logoImageView_->setFrame({15, middle - 12, 24, 24});
    titleLabel_->setFrame({15 + 24 + 12, 0, 150, size.height});
    // Example: a 375-point width puts the arrow at x 352 and the right-aligned subtitle from x 204
    // to 344.
    const double arrowX = size.width - 15 - 8;
    arrow_->setFrame({arrowX, middle - 6.5, 8, 13});
    subTitleLabel_->setFrame({arrowX - 8 - 140, 0, 140, size.height});
}

void SettingVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("设置");
    auto& center = base::NotificationCenter::defaultCenter();
    // Both observers capture this; their tokens are kept in loginObservation_ and
    // logoutObservation_.
    loginObservation_ = center.addObserver(kUserDidLoginNotificationKey, nullptr,
                                           [this](const base::Notification&) { updateTableFooterView(); });
    logoutObservation_ =
        center.addObserver(kUserDidLogoutNotificationKey, nullptr, [this](const base::Notification&) {
            updateTableFooterView();
            // A logout also pops the settings screen, in addition to hiding the footer.
            if (auto navigation = navigationController()) navigation->popViewController(true);
        });

    view()->setBackgroundColor(colorWithHexString("#eeeeee"));
    setAutomaticallyAdjustsScrollViewInsets(false);
    gfx::Rect frame = view()->bounds();
    // The table begins kContentTop points down and is shortened by the same amount, since
    // automatic scroll insets are turned off.
    frame.origin.y += accountform::kContentTop;
    frame.size.height -= accountform::kContentTop;
    tableView_ = ui::TableView::make(frame, ui::TableViewStyle::Grouped);
    tableView_->setBackgroundColor(colorWithHexString("#eeeeee"));
    tableView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    tableView_->registerCellClass<SettingCell>(SettingCell::kClassName);
    // The table is given shared pointers to this screen for its data source and delegate.
    auto self = std::static_pointer_cast<SettingVC>(sharedController());
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
    view()->addSubview(tableView_);

    // The footer is built once and kept in tableViewFooter_; updateTableFooterView attaches or
    // detaches it.
    auto footer = makeFooterButton("退出", tableView_->bounds().size.width);
    footer.button->addTarget(this, &SettingVC::logoutButtonTouched, ui::ControlEventTouchUpInside);
    tableViewFooter_ = footer.footer;
    updateTableFooterView();

    elements_ = SettingItem::items();
    // Until the measurement returns, the cache row shows an empty subtitle.
    getUsedCache();
}

void SettingVC::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

void SettingVC::updateTableFooterView() {
    // The footer (logout) is attached only while MUser::currentUser() is set.
    if (tableView_) tableView_->setTableFooterView(MUser::currentUser() ? tableViewFooter_ : nullptr);
}

void SettingVC::getUsedCache() {
    std::weak_ptr<ui::ViewController> weak = sharedController();
    // The disk size is read and formatted off the main queue; only the finished text goes back to
    // the main queue.
    base::dispatchGlobal([weak] {
        auto text = byteStringForLength(gfx::ImageCache::shared()->diskSize());
        base::dispatchMain([weak, text] {
            auto self = std::static_pointer_cast<SettingVC>(weak.lock());
            // If the screen is gone by then, the result is dropped.
            if (!self) return;
            self->usedCacheString_ = text;
            // Only the cache row is reloaded to show the new text.
            if (self->tableView_) self->tableView_->reloadRows({kCacheRow}, ui::TableViewRowAnimation::None);
        });
    });
}

void SettingVC::clearUsedCache() {
    std::weak_ptr<ui::ViewController> weak = sharedController();
    showAlertViewWithBlock(*view(),
                           [weak](int index) {
                               auto self = std::static_pointer_cast<SettingVC>(weak.lock());
                               // Only index 1 clears the disk cache; any other choice leaves it
                               // untouched.
                               if (!self || index != 1) return;
                               gfx::ImageCache::shared()->clearDisk();
                               // Reset to empty instead of re-measured, so the row shows no size
                               // after clearing.
                               self->usedCacheString_.reset();
                               if (self->tableView_)
                                   self->tableView_->reloadRows({kCacheRow}, ui::TableViewRowAnimation::None);
                           },
                           "提示", "是否清除缓存?", "否", {"是"});
}

void SettingVC::logoutButtonTouched() {
    showActionSheetWithBlock(*view(),
                             [](int index) {
                                 // Index 0 logs out; the logout notification then hides the footer
                                 // and pops this screen.
                                 if (index == 0) MUser::logout();
                             },
                             "确定要退出当前账号", "取消", "确定退出", {});
}

int SettingVC::numberOfSectionsInTableView(ui::TableView&) { return static_cast<int>(elements_.size()); }

int SettingVC::numberOfRowsInSection(ui::TableView&, int section) {
    // at() throws on a section outside elements_.
    return static_cast<int>(elements_.at(static_cast<size_t>(section)).size());
}

std::shared_ptr<ui::TableViewCell> SettingVC::cellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& indexPath) {
    auto cell =
        std::dynamic_pointer_cast<SettingCell>(table.dequeueReusableCell(SettingCell::kClassName, indexPath));
    // A dequeued cell of another type yields a blank plain cell.
    if (!cell) return std::make_shared<ui::TableViewCell>();
    const SettingItem& item =
        elements_.at(static_cast<size_t>(indexPath.section)).at(static_cast<size_t>(indexPath.row));
    cell->logoImageView()->setImage(ui::Image::imageNamed(item.logo));
    cell->titleLabel()->setText(item.title);
    std::string subTitle;
    // Reused cells are cleared of their subtitle, then only the cache and about rows get one.
    if (indexPath == kCacheRow) subTitle = usedCacheString_.value_or("");
    if (indexPath == kAboutRow) subTitle = appVersion().value_or("");
    cell->subTitleLabel()->setText(subTitle);
    return cell;
}

void SettingVC::push(std::shared_ptr<ui::ViewController> screen) {
    if (auto navigation = navigationController()) navigation->pushViewController(std::move(screen), true);
}

void SettingVC::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, true);
    if (indexPath.section == 0) {
        // Any account row without a logged-in member presents the login flow instead.
        if (!MUser::currentUser()) {
            presentViewController(LoginVC::instanceNavigationController(), true);
            return;
        }
        switch (indexPath.row) {
            case 0:
                push(std::make_shared<BindingVC>());
                break;
            case 1:
                push(std::make_shared<UserInfoVC>());
                break;
            // Row 2 and any later row open the password change.
            default:
                push(std::make_shared<ChangePasswordVC>());
                break;
        }
        return;
    }
    if (indexPath == kCacheRow) {
        clearUsedCache();
    } else if (indexPath.section == 1) {
        ui::Application::shared().openURL(appStoreURL());
    } else if (indexPath == kAboutRow) {
        auto config = MGlobal::viewConfig();
        // A non-empty about address from the view config opens a web page; otherwise the local
        // AboutVC is shown.
        const std::string aboutURL = config ? config->abouturl() : std::string();
        if (!isEmptyString(aboutURL)) {
            push(std::make_shared<WebVC>("关于Tovika", aboutURL));
        } else {
            push(std::make_shared<AboutVC>());
        }
    } else {
        // Every other row, which is privacy in the current items, opens the packaged license page.
        push(std::make_shared<WebVC>("隐私保护", privacyPageURL()));
    }
}

}  // namespace tvk
