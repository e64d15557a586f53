/*
 * Builds the home dashboard: a custom bar that fades in over a grouped table, whose header shows
 * the member's figures and whose sections come from the cached home items until a home request
 * replaces them. viewDidLoad wires login and logout notifications, header buttons, the ad view and
 * pull-to-refresh to refreshWithLoginOrLogout and getHomeInfos, and scrolling feeds
 * resetNavBarWithY. The table callbacks read elements_ by section index through element() and pick
 * cells by whether a section holds messages or articles. Taps that need a member pass through
 * loggedInOrLogin, and every screen opens through pushVC.
 */
#include "shell/HomeVC.h"

#include <algorithm>

#include "accounts/LoginVC.h"
#include "accounts/MUser.h"
#include "accounts/MemberDisplayTexts.h"
#include "articles/MArticle.h"
#include "articles/screens/ArticleCellMixins.h"
#include "earnings/MHongBao.h"
#include "earnings/MMoney.h"
#include "platform/ui/NavigationController.h"
#include "shell/AppScreens.h"
#include "shell/HomeLinks.h"
#include "shell/MGlobal.h"
#include "shell/MessageVC.h"
#include "widgets/AppColor.h"
#include "widgets/HubHelper.h"
#include "widgets/MXAlertView.h"
#include "widgets/RemoteImage.h"
#include "widgets/ScrollViewPullRefresh.h"
#include "widgets/WebVC.h"
#include "articles/screens/UserFavoriteVC.h"

namespace tvk {
namespace {

constexpr const char* kAvatarPlaceholder = "user_create_avatar";
// Index of the tab that an article section's header button selects.
constexpr size_t kArticlesTab = 3;

// Shared by every HomeVC in the process, not kept per instance; -1 until resetNavBarWithY first
// paints the bar.
double lastAlpha = -1;


}  // namespace

double HomeVC::barAlphaForOffset(double y) { return std::min(y / kFadeDistance, kMaxBarAlpha); }
double HomeVC::lastBarAlpha() { return lastAlpha; }

void HomeVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setAutomaticallyAdjustsScrollViewInsets(false);
    auto root = view();
    root->setBackgroundColor(colorWithHexString("#eeeeee"));
    // Observers and blocks capture this weak pointer and return once the controller is gone, so
    // they never keep it alive.
    std::weak_ptr<HomeVC> weak = std::dynamic_pointer_cast<HomeVC>(sharedController());
    auto& center = base::NotificationCenter::defaultCenter();
    for (const char* name : {kUserDidLoginNotificationKey, kUserDidLogoutNotificationKey,
                             kUserDidGetUserInfoNotificationKey}) {
        // The tokens are kept in observations_. Each of the three notifications reruns
        // refreshWithLoginOrLogout, so the header follows login, logout and fresh user info.
        observations_.push_back(center.addObserver(name, nullptr, [weak](const base::Notification&) {
            if (auto self = weak.lock()) self->refreshWithLoginOrLogout();
        }));
    }

    // Starts from the cached items, so the sections show before any network answer. tableView_
    // does not exist yet, so nothing is reloaded here.
    elements_ = MHome::homeInfoCache();

    const double w = root->bounds().size.width;
    customBar_ = HomeNavigationBar::make(w);
    customBar_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    root->addSubview(customBar_);

    tableView_ = ui::TableView::make(root->bounds(), ui::TableViewStyle::Grouped);
    tableView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    tableView_->registerHeaderFooter(HomeSectionHeader::kClassName, [] { return std::make_shared<HomeSectionHeader>(); });
    tableView_->registerHeaderFooter(HomeHongBaoHeader::kClassName, [] { return std::make_shared<HomeHongBaoHeader>(); });
    tableView_->registerCellClass<MessageSimpleCell>(MessageSimpleCell::kClassName);
    ArticleCellMixins::registerArticleCells(*tableView_);
    tableView_->setBackgroundColor(gfx::Color::clear());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    auto self = std::dynamic_pointer_cast<HomeVC>(sharedController());
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    root->insertSubviewBelow(tableView_, customBar_.get());
    // The bottom inset of the tab bar's height keeps the last rows and the scroll indicator clear
    // of the tab bar.
    tableView_->setContentInset({0, 0, kTabBarHeight, 0});
    tableView_->setScrollIndicatorInsets({0, 0, kTabBarHeight, 0});

    header_ = HomeHeader::make(w);
    // The header's targets are registered with the raw this pointer.
    header_->loginButton()->addTarget(this, &HomeVC::presentLoginVC, ui::ControlEventTouchUpInside);
    for (auto& button : header_->buttons()) {
        button->addTarget(this, &HomeVC::headerButtonsTouched, ui::ControlEventTouchUpInside);
    }
    for (auto& button : header_->incomeButtons()) {
        button->addTarget(this, &HomeVC::incomeButtonTouched, ui::ControlEventTouchUpInside);
    }
    header_->incomeRecordButton()->addTarget(this, &HomeVC::incomeButtonTouched, ui::ControlEventTouchUpInside);
    header_->avatarButton()->addTarget(this, &HomeVC::pushAvatarVC, ui::ControlEventTouchUpInside);
    header_->cashRecordButton()->addTarget(this, &HomeVC::headerCashRecordButtonTouched,
                                           ui::ControlEventTouchUpInside);
    tableView_->setTableHeaderView(header_);

    // Showing or hiding the ad changes the header's height. Setting the table header again makes
    // the table lay it out with the new height.
    header_->adView()->setCompletionBlock([weak](bool shown) {
        auto self = weak.lock();
        if (!self) return;
        self->header_->showAdView(shown);
        self->tableView_->setTableHeaderView(self->header_);
    });

    addPullToRefresh(*tableView_, [weak] {
        auto self = weak.lock();
        if (!self) return;
        MUser::refreshUserFromNet(nullptr);
        self->getHomeInfos();
        self->header_->adView()->requestAds();
        MHongBao::getHongBaoAds(nullptr);
    });

    // At offset 0 the bar is shown (0 >= -20) and its orange alpha is 0.
    resetNavBarWithY(0);
    refreshWithLoginOrLogout();
    getHomeInfos();
}

void HomeVC::setElements(MHome::HomeItems elements) {
    elements_ = std::move(elements);
    // Before viewDidLoad there is no table, so items can be set early without a reload.
    if (tableView_) tableView_->reloadData();
}

void HomeVC::getHomeInfos() {
    // Each call makes its own request, so several can be in flight. homeRequests_ holds each one
    // until it answers.
    auto request = std::make_shared<MHome>();
    homeRequests_.push_back(request);
    std::weak_ptr<HomeVC> weak = std::dynamic_pointer_cast<HomeVC>(sharedController());
    // The raw pointer is only compared against the stored requests to find this one; it is never
    // dereferenced.
    const MHome* key = request.get();
    request->getHomeInfo([weak, key](std::optional<MHome::HomeItems> items, std::optional<base::Error> error) {
        auto self = weak.lock();
        if (!self) return;
        // A failed answer or one without items leaves the current sections in place.
        if (!error && items) self->setElements(std::move(*items));
        // Released after the completion has returned: the request owns it until then.
        base::dispatchMain([weak, key] {
            // Removes only the request whose pointer matches key; any others still running stay in
            // the list.
            if (auto self = weak.lock())
                std::erase_if(self->homeRequests_, [key](const auto& r) { return r.get() == key; });
        });
        // The spinner stops on every answer, success or failure.
        stopPullToRefresh(*self->tableView_);
    });
}

void HomeVC::refreshWithLoginOrLogout() {
    auto user = MUser::currentUser();
    header_->setIsLoginType(user != nullptr);
    if (user) {
        auto level = levelImageName(*user);
        // If the member has no level image name, any image left over is cleared.
        header_->levelImageView()->setImage(level ? ui::Image::imageNamed(*level) : std::nullopt);
        header_->idLabel()->setText("Zorvi号：" + std::to_string(user->uid()));
        header_->balanceLabel()->setText("余额：" + balanceString(*user) + "元");
        setImageWithURLString(*header_->avatarButton(), user->avatarurl(), kAvatarPlaceholder);
        header_->todayIncomeLabel()->setText(dailyIncomeString(*user));
        header_->missionIncomeLabel()->setText(missionIncomeString(*user));
        header_->inviteIncomeLabel()->setText(inviteIncomeString(*user));
    } else {
        header_->levelImageView()->setImage(std::nullopt);
        header_->idLabel()->setText("");
        header_->balanceLabel()->setText("");
        setImageWithURLString(*header_->avatarButton(), "", kAvatarPlaceholder);
        // When logged out, the three income labels show dashes instead of amounts.
        for (auto* label : {header_->todayIncomeLabel().get(), header_->missionIncomeLabel().get(),
                            header_->inviteIncomeLabel().get()}) {
            label->setText("--.--");
        }
    }
}

void HomeVC::resetNavBarWithY(double y) {
    std::weak_ptr<HomeNavigationBar> bar = customBar_;
    // The bar is shown at offsets of -20 and above and hidden when pulled further down. For
    // example, y = -30 fades it to 0 over 0.25 s, starting from its current alpha.
    const double barAlpha = y >= kHideBarOffset ? 1 : 0;
    ui::View::animateWithDuration(0.25, 0, ui::AnimationOptionBeginFromCurrentState, [bar, barAlpha] {
        if (auto b = bar.lock()) b->setAlpha(barAlpha);
    });
    const double a = barAlphaForOffset(y);
    // The color is reassigned only when the alpha changes, which skips repeated work while
    // scrolling inside the capped range.
    if (a != lastAlpha) {
        // Clamping turns the negative alphas of a pull-down into full transparency; for example, y
        // = -10 gives about -0.09, which becomes 0.
        customBar_->setBackgroundColor(gfx::Color::rgb255(255, 128, 0, std::max(a, 0.0)));
        lastAlpha = a;
    }
}

void HomeVC::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, animated);
    // The table is reloaded on every appearance, so rows show data that changed while other
    // screens were on top.
    tableView_->reloadData();
}

void HomeVC::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // Dismisses any progress hub still showing, such as the one from wakeFollowers, when leaving
    // the screen.
    HubHelper::dismiss();
}

void HomeVC::viewControllerResetContentOffset(ui::ViewController&) {
    tableView_->setContentOffset({0, 0}, true);
}

void HomeVC::scrollViewDidScroll(ui::ScrollView& scrollView) { resetNavBarWithY(scrollView.contentOffset().y); }

// Returns null for any section outside elements_, so every callback below treats a stale index as
// empty.
const HomeItem* HomeVC::element(int section) const {
    if (section < 0 || static_cast<size_t>(section) >= elements_.size()) return nullptr;
    return &elements_[static_cast<size_t>(section)];
}

int HomeVC::numberOfSectionsInTableView(ui::TableView&) { return static_cast<int>(elements_.size()); }

// Sections holding neither messages nor articles, such as the red-packet entry, have no rows and
// show only their header.
int HomeVC::numberOfRowsInSection(ui::TableView&, int section) {
    const auto* item = element(section);
    if (!item) return 0;
    if (const auto* messages = std::get_if<HomeItem::Messages>(&item->infos)) {
        return static_cast<int>(messages->size());
    }
    if (const auto* articles = std::get_if<HomeItem::Articles>(&item->infos)) {
        return static_cast<int>(articles->size());
    }
    return 0;
}

std::shared_ptr<ui::TableViewCell> HomeVC::cellForRowAtIndexPath(ui::TableView& table,
                                                                 const ui::IndexPath& indexPath) {
    const auto* item = element(indexPath.section);
    if (!item) return nullptr;
    const auto row = static_cast<size_t>(indexPath.row);
    if (const auto* messages = std::get_if<HomeItem::Messages>(&item->infos)) {
        auto cell = std::dynamic_pointer_cast<MessageSimpleCell>(
            table.dequeueReusableCell(MessageSimpleCell::kClassName, indexPath));
        // If the dequeued cell is not a MessageSimpleCell, no cell is returned.
        if (!cell) return nullptr;
        cell->titleLabel()->setText(messages->at(row)->title());
        cell->setType(MessageSimpleCell::typeForRow(indexPath.row, static_cast<int>(messages->size())));
        return cell;
    }
    if (const auto* articles = std::get_if<HomeItem::Articles>(&item->infos)) {
        return ArticleCellMixins::tableView(table, *articles->at(row));
    }
    return nullptr;
}

std::optional<double> HomeVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto* item = element(indexPath.section);
    // A section that no longer exists gets rows of height 0.
    if (!item) return 0.0;
    if (const auto* messages = std::get_if<HomeItem::Messages>(&item->infos)) {
        return MessageSimpleCell::cellHeightForRow(indexPath.row, static_cast<int>(messages->size()));
    }
    if (const auto* articles = std::get_if<HomeItem::Articles>(&item->infos)) {
        return ArticleCellMixins::cellHeightForArticle(*articles->at(static_cast<size_t>(indexPath.row)));
    }
    return 0.0;
}

std::optional<double> HomeVC::heightForHeaderInSection(ui::TableView&, int section) {
    const auto* item = element(section);
    // Red-packet sections get their own header height. Every other section, including a missing
    // one, gets the plain header height.
    return item && item->type == HomeItemTypeHongBao ? HomeHongBaoHeader::kHeight : HomeSectionHeader::kHeight;
}

std::shared_ptr<ui::View> HomeVC::viewForHeaderInSection(ui::TableView& table, int section) {
    const auto* item = element(section);
    if (!item) return nullptr;
    ui::Button* button = nullptr;
    std::shared_ptr<ui::View> header;
    if (item->type == HomeItemTypeHongBao) {
        auto h = std::dynamic_pointer_cast<HomeHongBaoHeader>(
            table.dequeueReusableHeaderFooterView(HomeHongBaoHeader::kClassName));
        if (!h) return nullptr;
        h->subTitleLabel()->setText(item->sectionItem.subTitle);
        button = h->button();
        header = h;
    } else {
        auto h = std::dynamic_pointer_cast<HomeSectionHeader>(
            table.dequeueReusableHeaderFooterView(HomeSectionHeader::kClassName));
        if (!h) return nullptr;
        h->titleLabel()->setText(item->sectionItem.title.value_or(""));
        h->subTitleLabel()->setText(item->sectionItem.subTitle);
        button = h->button();
        header = h;
    }
    // The tag carries the section index to sectionHeaderButtonsTouched. Header views are reused
    // across sections, so the old target is removed before the new one is added; otherwise one tap
    // would fire more than once.
    button->setTag(section);
    button->removeTarget(this, ui::ControlEventTouchUpInside);
    button->addTarget(this, &HomeVC::sectionHeaderButtonsTouched, ui::ControlEventTouchUpInside);
    return header;
}

void HomeVC::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, true);
    const auto* item = element(indexPath.section);
    if (!item) return;
    const auto row = static_cast<size_t>(indexPath.row);
    if (const auto* messages = std::get_if<HomeItem::Messages>(&item->infos)) {
        // The row is checked against the count before use, so a tap on a row that no longer exists
        // does nothing.
        if (row >= messages->size()) return;
        const auto& message = *messages->at(row);
        pushVC(std::make_shared<WebVC>(message.title(), message.url()));
    } else if (const auto* articles = std::get_if<HomeItem::Articles>(&item->infos)) {
        if (row >= articles->size()) return;
        auto article = articles->at(row);
        // The article is marked read, then its row is reloaded so the cell shows the read state
        // before the detail screen is pushed.
        MArticle::readArticle(article->id_p());
        table.reloadRows({indexPath}, ui::TableViewRowAnimation::None);
        pushVC(AppScreens::current().articleDetail(*article));
    }
}

bool HomeVC::loggedInOrLogin() {
    if (MUser::currentUser()) return true;
    presentLoginVC();
    return false;
}

void HomeVC::presentLoginVC() { presentViewController(LoginVC::instanceNavigationController(), true); }

void HomeVC::pushAvatarVC() { pushVC(HomeLinks::current().avatar()); }

// Tags 0 to 7 identify the header tiles, and any other tag is ignored. Tiles 0, 1, 4 and 5 need a
// member and present the login flow instead of opening when no one is logged in.
void HomeVC::headerButtonsTouched(ui::Control& sender) {
    auto& links = HomeLinks::current();
    auto viewConfig = MGlobal::viewConfig();
    switch (sender.tag()) {
        case 0:
            if (loggedInOrLogin()) links.sign(*this);
            break;
        case 1:
            if (loggedInOrLogin()) pushVC(links.cash(0));
            break;
        case 2:
            pushVC(links.incomeRank());
            break;
        case 3:
            // With no view config, the web page opens with an empty URL.
            pushVC(std::make_shared<WebVC>("联系我们", viewConfig ? viewConfig->contacturl() : ""));
            break;
        case 4:
            if (loggedInOrLogin()) pushVC(std::make_shared<UserFavoriteVC>());
            break;
        case 5:
            if (loggedInOrLogin()) wakeFollowers();
            break;
        case 6:
            pushVC(links.setting());
            break;
        case 7: {
            auto page = std::make_shared<WebVC>("新手教程", viewConfig ? viewConfig->tutorialurl() : "");
            // The tutorial page opens with going back disabled.
            page->setDisableGoBack(true);
            pushVC(page);
            break;
        }
        default:
            break;
    }
}

void HomeVC::wakeFollowers() {
    // Only after the member confirms does it show the progress hub and send the request. The hub
    // then shows either the request's error or a success message.
    MXAlertView::popupWithTitle("唤醒徒弟", "Tovika将发送消息帮您唤醒超过7天没登陆的徒弟", "确定", [] {
        HubHelper::show();
        MMoney::notifyFollowers([](std::optional<base::Error> error) {
            if (error) {
                HubHelper::showInfoWithError(*error);
            } else {
                HubHelper::showSuccessWithMessage("唤醒成功");
            }
        });
    });
}

void HomeVC::incomeButtonTouched(ui::Control& sender) {
    // The button's tag is passed to the income screen as its index.
    if (loggedInOrLogin()) pushVC(HomeLinks::current().income(sender.tag()));
}

// Opens the cash screen at index 1, while tile 1 opens it at 0. Unlike that tile, no login is
// checked here.
void HomeVC::headerCashRecordButtonTouched() { pushVC(HomeLinks::current().cash(1)); }

void HomeVC::sectionHeaderButtonsTouched(ui::Control& sender) {
    const auto* item = element(sender.tag());
    if (!item) return;
    switch (item->type) {
        case HomeItemTypeMessage:
            pushVC(std::make_shared<MessageVC>());
            break;
        case HomeItemTypeHongBao:
            pushVC(HomeLinks::current().hongBaoChat("抢红包", 0));
            break;
        case HomeItemTypeArticle:
            // The tab is switched only if a tab bar controller instance exists.
            if (auto tabs = TabBarController::hasInstance() ? TabBarController::instance() : nullptr) {
                tabs->setSelectedIndex(kArticlesTab);
            }
            break;
        default:
            break;
    }
}

void HomeVC::pushVC(const std::shared_ptr<ui::ViewController>& screen) {
    auto navigation = navigationController();
    if (!screen || !navigation) return;
    // The flag is raised only for the duration of the push and lowered right after, so it does not
    // stay set on this controller.
    setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(screen, true);
    setHidesBottomBarWhenPushed(false);
}

}  // namespace tvk
