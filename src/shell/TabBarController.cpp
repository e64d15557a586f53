/*
 * Runs the app's main tab frame and its push handling. The frame is one shared TabBarController,
 * created on first use by instance(). initialize builds four styled navigations from AppScreens
 * per kTabs and makes the frame its own tab delegate. A push's user info becomes a PushPayload: an
 * article id in an active app leads to a fetch and an offer alert, while a web link pushes a
 * WebVC. Pushes go onto the navigation containing the frame.
 */
#include "shell/TabBarController.h"

#include <cstdint>
#include <cstdlib>

#include "articles/MArticle.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Testing.h"
#include "platform/sdk/Clients.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "shell/AppScreens.h"
#include "widgets/AppColor.h"
#include "widgets/NavigationHooks.h"
#include "widgets/ViewUtilities.h"
#include "widgets/WebVC.h"

namespace tvk {
namespace {

struct TabSpec {
    AppScreens::Maker AppScreens::*maker;
    const char* title;
    const char* image;
    const char* selectedImage;
};

constexpr TabSpec kTabs[] = {
    {&AppScreens::home, "首页", "tab_home_nor", "tab_home_slt"},
    {&AppScreens::cookCake, "赚钱", "tab_money_nor", "tab_money_slt"},
    {&AppScreens::invite, "邀请", "tab_invite_nor", "tab_invite_slt"},
    {&AppScreens::byHome, "文章", "tab_article_nor", "tab_article_slt"},
};
constexpr size_t kEarnTab = 1;

void styleBar(ui::NavigationBar& bar) {
    bar.setBarTintColor(tabBarTintColor());
    bar.setBarStyle(ui::BarStyle::Black);
    bar.setTitleTextAttributes({std::nullopt, gfx::Color::white()});
    bar.setTintColor(gfx::Color::white());
}

std::shared_ptr<ui::NavigationController> makeStyledNavigation(std::shared_ptr<ui::ViewController> root) {
    auto nav = ui::NavigationController::make(std::move(root));
    styleBar(nav->navigationBar());
    addPanToPopGesture(*nav);
    return nav;
}

// Article ids are 32 bits wide: an id out of that range names no article (cut down, it would name
// another one).
int32_t articleIdValue(const base::Value& value) {
    double id = 0;
    if (auto n = value.numberValue()) {
        id = *n;
    } else if (const std::string* text = value.text()) {
        id = static_cast<double>(std::strtoll(text->c_str(), nullptr, 10));
    }
    // The test is written negated, so NaN is rejected too. Both 2147483648 and "4294967297" fall
    // out of range and give 0, as do text that is not a number and a value that is neither form.
    if (!(id >= INT32_MIN && id <= INT32_MAX)) return 0;
    return static_cast<int32_t>(id);
}

bool isWebLink(const std::string& url) { return url.starts_with("http://") || url.starts_with("https://"); }

}  // namespace

PushPayload PushPayload::read(const base::ValueDict& userInfo) {
    PushPayload payload;
    const base::Value info(userInfo);
    const base::Value& alert = info["aps"]["alert"];
    // The alert is read either as plain text or from a body field; anything else leaves it at its
    // default.
    if (const std::string* text = alert.text()) {
        payload.alert = *text;
    } else if (const std::string* body = alert["body"].text()) {
        payload.alert = *body;
    }
    if (const std::string* url = info["url"].text()) payload.url = *url;
    payload.articleId = articleIdValue(info["aid"]);
    return payload;
}

namespace {
std::shared_ptr<TabBarController>& theFrame() {
    static std::shared_ptr<TabBarController> frame;
    return frame;
}

}  // namespace

bool TabBarController::hasInstance() { return theFrame() != nullptr; }

std::shared_ptr<TabBarController> TabBarController::instance() {
    auto& frame = theFrame();
    static bool registered = false;
    if (!registered) {
        registered = true;
        // Tests can drop the frame so that the next instance() call builds a new one; the hook is
        // registered only once.
        base::testing::registerReset([] { theFrame().reset(); });
    }
    if (!frame) {
        frame = std::make_shared<TabBarController>();
        // initialize runs after construction because it needs shared_from_this, which is not
        // usable inside the constructor.
        frame->initialize();
    }
    return frame;
}

TabBarController::TabBarController() = default;

std::shared_ptr<ui::NavigationController> TabBarController::navigationController() {
    // Wraps the shared frame in a new styled navigation on every call;
    // containerNavigationController reads the one that actually holds it.
    auto nav = makeStyledNavigation(instance());
    return nav;
}

std::shared_ptr<ui::NavigationController> TabBarController::containerNavigationController() const {
    // Calls the base version explicitly, since this class's own navigationController builds a new
    // wrapper.
    return ui::ViewController::navigationController();
}

void TabBarController::initialize() {
    tabBar().setTintColor(tabBarTintColor());
    delegate = std::static_pointer_cast<TabBarController>(shared_from_this());

    std::vector<std::shared_ptr<ui::ViewController>> tabs;
    AppScreens& screens = AppScreens::current();
    for (size_t i = 0; i < std::size(kTabs); ++i) {
        const TabSpec& tab = kTabs[i];
        auto nav = makeStyledNavigation((screens.*tab.maker)());
        ui::TabBarItem& item = nav->tabBarItem();
        item.setTitle(tab.title);
        item.setImage(ui::Image::imageNamed(tab.image));
        item.setSelectedImage(ui::Image::imageNamed(tab.selectedImage));
        item.setTitleTextAttributes({gfx::Font::systemFont(14), std::nullopt}, ui::ControlStateNormal);
        if (i == kEarnTab) hideBottomLine(nav->navigationBar());
        tabs.push_back(std::move(nav));
    }
    setViewControllers(std::move(tabs));
}

void TabBarController::setSelectedIndex(size_t index) {
    ui::TabBarController::setSelectedIndex(index);
    // Recording the selection here lets a tap on a tab chosen in code count as a repeat tap.
    beforeVC_ = selectedViewController();
}

void TabBarController::viewWillAppear(bool animated) {
    ui::TabBarController::viewWillAppear(animated);
    if (auto nav = containerNavigationController()) nav->setNavigationBarHidden(true, animated);
}

void TabBarController::didSelectViewController(ui::TabBarController&, ui::ViewController& tapped) {
    // A tap on the tab already selected asks its top screen, when it implements
    // ResetsContentOffset, to reset its scroll. A tap on another tab only records it.
    if (&tapped == beforeVC_.lock().get()) {
        auto* nav = dynamic_cast<ui::NavigationController*>(&tapped);
        auto top = nav ? nav->topViewController() : tapped.sharedController();
        if (auto* resets = dynamic_cast<ResetsContentOffset*>(top.get())) {
            resets->viewControllerResetContentOffset(*top);
        }
    }
    beforeVC_ = tapped.sharedController();
}

void TabBarController::handlePushNotificationWithUserInfo(const base::ValueDict& userInfo) {
    userInfo_ = userInfo;
    const PushPayload payload = PushPayload::read(userInfo);
    const bool active = ui::Application::shared().applicationState() == ui::ApplicationState::Active;
    if (payload.articleId >= 1 && active) {
        getArticleWithId(payload.articleId, payload.alert, userInfo);
        return;
    }
    if (!isWebLink(payload.url)) return;
    if (auto nav = containerNavigationController()) {
        nav->pushViewController(std::make_shared<WebVC>(payload.alert, payload.url), true);
    }
}

void TabBarController::getArticleWithId(int32_t articleId, const std::string& title,
                                        const base::ValueDict& userInfo) {
    auto model = std::make_shared<MArticle>();
    // The model is held as a strong object of the frame until its completion has returned, and the
    // completion reaches the frame only through a weak pointer.
    mx_addStrongObject(*this, model);
    std::weak_ptr<TabBarController> weak = std::static_pointer_cast<TabBarController>(shared_from_this());
    MArticle* raw = model.get();
    model->getArticleWithId(
        articleId,
        [weak, raw, title, userInfo](std::shared_ptr<const PBArticle> article, std::optional<base::Error>) {
            auto self = weak.lock();
            if (!self) return;
            if (article) {
                self->pushArticle_ = article;
                auto alert = ui::AlertView::make(kOfferTitle, title, self, kOfferLater, {kOfferRead});
                // The offer is stored under the alert's address, so the click handler can find
                // this alert's push info and article.
                self->offers_[alert.get()] = Offer{userInfo, article};
                alert->show();
            }
            // Let go once the model's own completion has returned.
            base::dispatchMain([weak, raw] {
                if (auto frame = weak.lock()) mx_removeStrongObject(*frame, raw);
            });
        });
}

void TabBarController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    auto it = offers_.find(&alert);
    if (it == offers_.end()) return;
    Offer offer = std::move(it->second);
    offers_.erase(it);
    // Only index 1 opens the article detail; any other button just closes the offer. The click
    // report is sent for every answer that found an offer.
    if (index == 1) {
        if (auto nav = containerNavigationController()) {
            if (auto page = AppScreens::current().articleDetail(*offer.article))
                nav->pushViewController(page, true);
        }
    }
    sdk::Clients::push()->sendClickReport(offer.userInfo);
}

}  // namespace tvk
