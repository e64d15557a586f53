/*
 * Runs the Invite tab: a header of invite figures, a web view with the invite introduction, and
 * two bottom buttons that share an invite link or open the invite tutorial. viewDidLoad builds the
 * header and buttons and subscribes to login and logout notifications, which refresh the header's
 * texts. The first viewWillAppear builds the web view, and every viewWillAppear reframes the
 * buttons to the view's current size. The controller is the web view's navigation delegate, and
 * loadingIntroduction_ links loadIntroduction to decidePolicyForNavigationAction so that the
 * introduction's own first load is let through without the usual checks.
 */
#include "earnings/InviteVC.h"

#include <utility>

#include "accounts/LoginVC.h"
#include "accounts/MUser.h"
#include "accounts/MemberDisplayTexts.h"
#include "core/util/StringUtils.h"
#include "earnings/MMoney.h"
#include "platform/base/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/web/FileAddress.h"
#include "shell/MGlobal.h"
#include "widgets/AppColor.h"
#include "widgets/ViewUtilities.h"
#include "widgets/WebVC.h"

namespace tvk {

namespace {

constexpr double kButtonHeight = 44;

// Both bottom buttons share this look and differ only in title and fill; the border is the same
// orange whatever the fill.
std::shared_ptr<ui::Button> bottomButton(const char* title, gfx::Color background) {
    auto button = ui::Button::make();
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    button->titleLabel()->setFont(gfx::Font::systemFont(16));
    button->setBackgroundColor(background);
    mxc_setRadius(*button, 4, 0.5, colorWithHexString("#ff9123"));
    return button;
}

}  // namespace

void InviteVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    if (auto navigation = navigationController()) setTitle(navigation->title());
    auto root = view();
    root->setBackgroundColor(gfx::Color::white());
    // Observers are added before the header exists, and refreshViewWithLoginOrLogout returns early
    // until header_ is set.
    addNotifications();
    const gfx::Rect b = root->bounds();
    const double w = b.size.width;
    const double h = b.size.height;

    header_ = InviteHeader::make(w);
    header_->loginButton()->addTarget(this, &InviteVC::presentLoginVC, ui::ControlEventTouchUpInside);
    root->addSubview(header_);

    inviteButton_ = bottomButton("立即收徒", tabBarTintColor());
    // The buttons start kButtonsHeight (105) above the bottom and are 44 high. At width 375 and
    // height 600 this one spans x 8 to 183.5 and y 495 to 539, and the other spans x 191.5 to 367,
    // leaving 8 at each edge and between them.
    inviteButton_->setFrame({8, h - kButtonsHeight, w / 2 - 12, kButtonHeight});
    inviteButton_->addTarget(this, &InviteVC::openShareView, ui::ControlEventTouchUpInside);
    root->addSubview(inviteButton_);

    skillsButton_ = bottomButton("收徒技巧", gfx::Color::rgb(0.5, 0, 0.5));
    skillsButton_->setFrame({w / 2 + 4, h - kButtonsHeight, w / 2 - 12, kButtonHeight});
    skillsButton_->addTarget(this, &InviteVC::pushSkills, ui::ControlEventTouchUpInside);
    root->addSubview(skillsButton_);

    // Fills the header for whoever is logged in when the view loads; after that only the
    // notifications update it.
    refreshViewWithLoginOrLogout();
}

void InviteVC::loadIntroduction() {
    auto root = view();
    const double top = header_->frame().origin.y + header_->frame().size.height;
    const gfx::Size size = root->bounds().size;
    // The web view fills from the header's bottom to 12 above the buttons: with a 220 header and a
    // height of 600 it is 600 - 220 - 105 - 12 = 263 high.
    webView_ = web::WebView::make({0, top, size.width, size.height - top - kButtonsHeight - 12});
    webView_->setBackgroundColor(lightLightGrayColor());
    webView_->setOpaque(false);
    webView_->scrollView().setDecelerationRate(ui::ScrollView::kDecelerationRateNormal);
    webView_->setNavigationDelegate(
        std::dynamic_pointer_cast<web::WebViewNavigationDelegate>(sharedController()));
    // Between the header and the buttons, as the tab's layers go.
    root->insertSubviewBelow(webView_, inviteButton_.get());

    auto config = MGlobal::viewConfig();
    const std::string intro = config ? config->inviteviewintrostring() : std::string();
    // No config or an empty server text falls back to the bundled page; if that file is missing,
    // nothing loads and the flag stays false.
    if (isEmptyString(intro)) {
        if (auto path = base::Bundle::main().pathForResource("invite_content", "html")) {
            // Set only when a load actually starts, so decidePolicyForNavigationAction allows
            // exactly that one main-frame navigation.
            loadingIntroduction_ = true;
            webView_->loadRequest(web::fileAddress(*path));
        }
        return;
    }
    // The server's introduction is shown as a page, never run as a program.
    webView_->setJavaScriptEnabled(false);
    loadingIntroduction_ = true;
    webView_->loadHTMLString(intro);
}

void InviteVC::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, animated);
    // The browser starts with the first page the member sees, not with the tab frame.
    if (!webView_) loadIntroduction();
    // The tab frame sizes the view after it is built: the buttons follow its height.
    const gfx::Size size = view()->bounds().size;
    inviteButton_->setFrame({8, size.height - kButtonsHeight, size.width / 2 - 12, kButtonHeight});
    skillsButton_->setFrame(
        {size.width / 2 + 4, size.height - kButtonsHeight, size.width / 2 - 12, kButtonHeight});
}

void InviteVC::addNotifications() {
    auto refresh = [this](const base::Notification&) { refreshViewWithLoginOrLogout(); };
    auto& center = base::NotificationCenter::defaultCenter();
    loginObservation_ = center.addObserver(kUserDidLoginNotificationKey, nullptr, refresh);
    logoutObservation_ = center.addObserver(kUserDidLogoutNotificationKey, nullptr, refresh);
}

void InviteVC::refreshViewWithLoginOrLogout() {
    if (!header_) return;
    auto user = MUser::currentUser();
    header_->setIsLoginType(user != nullptr);
    // Logged out, the code and total are blank, and the three figures show placeholder dashes with
    // their units.
    header_->idLabel()->setText(user ? "您的邀请码：" + uidString(*user) : "");
    header_->moneyLabel()->setText(user ? inviteIncomeString(*user) : "");
    header_->yesterdayLabel()->setText((user ? yesterdayInviteIncomeString(*user) : "--.--") + "元");
    header_->yesterdayFollowerLabel()->setText((user ? yesterdayinviteAmountString(*user) : "--") + "人");
    header_->followerLabel()->setText((user ? inviteAmountString(*user) : "--") + "人");
}

void InviteVC::openShareView() { MMoney::shareInviteURLWithVC(sharedController()); }

void InviteVC::presentLoginVC() { presentViewController(LoginVC::instanceNavigationController(), true); }

void InviteVC::pushSkills() {
    auto navigation = navigationController();
    if (!navigation) return;
    auto config = MGlobal::viewConfig();
    // With no config the page gets an empty address.
    auto page = std::make_shared<WebVC>("收徒技巧", config ? config->invitetutorialurl() : std::string());
    // The flag is on only for this push and is reset right after it.
    setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(page, true);
    setHidesBottomBarWhenPushed(false);
}

void InviteVC::decidePolicyForNavigationAction(web::WebView&, const web::NavigationAction& action,
                                               std::function<void(web::NavigationPolicy)> decisionHandler) {
    // about:blank is let through along with the addresses isLoadableWebAddress accepts.
    const bool loadable = isLoadableWebAddress(action.url) || action.url == "about:blank";
    bool allowed = false;
    // Subframe loads are judged by address alone.
    if (!action.mainFrame) {
        allowed = loadable;
    } else if (std::exchange(loadingIntroduction_, false)) {
        // The introduction's own load, the first the view asks about.
        allowed = true;
    } else {
        // Then the page stays: only the member's taps on its links move it (no refresh, no script).
        allowed = loadable && action.type == web::NavigationType::LinkActivated;
    }
    decisionHandler(allowed ? web::NavigationPolicy::Allow : web::NavigationPolicy::Cancel);
}

}  // namespace tvk
