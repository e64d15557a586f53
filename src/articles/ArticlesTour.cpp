#include "accounts/MUser.h"
#include "articles/screens/ArticleDetailVC.h"
#include "articles/screens/BYHomeVC.h"
#include "articles/screens/GuideView.h"
#include "articles/screens/RankVC.h"
#include "articles/screens/UserFavoriteVC.h"
#include "platform/ui/TabBarController.h"
#include "shell/Tour.h"

namespace tvk {
namespace {

constexpr size_t kArticlesTab = 3;
// An article of the sample content.
constexpr int32_t kTourArticle = 101;
// A member of the sample content.
constexpr const char* kTourMemberPhone = "13800138000";
constexpr const char* kTourMemberPassword = "tovika123";

// The Articles tab selected, once its current page shows rows.
std::shared_ptr<BYHomeVC> showArticlesTab(TourContext& context) {
    auto main = context.mainNavigation();
    auto tabs = main ? std::dynamic_pointer_cast<ui::TabBarController>(main->topViewController()) : nullptr;
    if (!tabs) return nullptr;
    tabs->setSelectedIndex(kArticlesTab);
    auto selected = tabs->selectedViewController();
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(selected);
    auto tab =
        std::dynamic_pointer_cast<BYHomeVC>(navigation ? navigation->viewControllers().front() : selected);
    if (!tab) return nullptr;
    context.waitUntil([&] {
        auto& views = tab->listViews();
        const long page = tab->currentPage();
        return page >= 0 && page < static_cast<long>(views.size()) && views[static_cast<size_t>(page)] &&
               !views[static_cast<size_t>(page)]->elements().empty();
    });
    return tab;
}

// The channel guide goes up the first time the tab shows; it has a stop of its own.
void dismissGuide(TourContext& context) {
    if (auto* guide = dynamic_cast<GuideView*>(context.window().viewWithTag(GuideView::kTag))) {
        guide->buttonTouched();
        context.settle(0.3);
    }
}

// Until the shown covers replaced their placeholders.
void waitForPictures(TourContext& context) {
    context.waitUntil([&] {
        for (auto* image : context.driver().findAllByClass<ui::ImageView>()) {
            if (image->image() && image->image()->name() == "pic_placeholder") return false;
        }
        return true;
    });
}

void pushOnFrame(TourContext& context, const std::shared_ptr<ui::ViewController>& screen) {
    screen->setHidesBottomBarWhenPushed(true);
    if (auto main = context.mainNavigation()) main->pushViewController(screen, false);
}

// An article page of the sample content pushed over the frame, once its page has loaded.
std::shared_ptr<ArticleDetailVC> showArticlePage(TourContext& context) {
    std::shared_ptr<ArticleDetailVC> page;
    bool answered = false;
    ArticleDetailVC::instanceWithArticleId(kTourArticle, [&](std::shared_ptr<ArticleDetailVC> screen) {
        page = std::move(screen);
        answered = true;
    });
    context.waitUntil([&] { return answered; });
    if (!page) return nullptr;
    pushOnFrame(context, page);
    context.waitUntil([&] { return page->loadingView() && !page->loadingView()->superview(); }, 10);
    context.waitUntil([&] { return !page->webView()->pagePicture().isNull(); }, 5);
    return page;
}

}  // namespace

void addArticlesTourStops(Tour& tour) {
    tour.add("articles-guide", [](TourContext& context) { showArticlesTab(context); });
    tour.add("articles-tab", [](TourContext& context) {
        showArticlesTab(context);
        dismissGuide(context);
    });
    tour.add("articles-second-channel", [](TourContext& context) {
        if (auto tab = showArticlesTab(context)) {
            tab->setCurrentPage(1);
            context.waitUntil([&] {
                auto& views = tab->listViews();
                return views.size() > 1 && views[1] && !views[1]->elements().empty();
            });
        }
    });
    tour.add("articles-ranking", [](TourContext& context) {
        auto rank = std::make_shared<RankVC>();
        rank->setCurrentSelected(ArticleRankTypeDay);
        pushOnFrame(context, rank);
        context.waitUntil([&] { return rank->listViews()[0] && !rank->listViews()[0]->elements().empty(); });
        waitForPictures(context);
    });
    tour.add("articles-page-guide", [](TourContext& context) { showArticlePage(context); });
    tour.add("articles-page", [](TourContext& context) {
        dismissGuide(context);
        showArticlePage(context);
    });
    tour.add("articles-font-panel", [](TourContext& context) {
        dismissGuide(context);
        if (auto page = showArticlePage(context)) page->showFontView();
    });
    tour.add("articles-channel-editor", [](TourContext& context) {
        if (auto tab = showArticlesTab(context)) tab->menuView()->arrowBtnClick();
    });
    // The favourites of the sample member, logged in for this stop only.
    tour.add("articles-favourites", [](TourContext& context) {
        auto login = std::make_shared<MUser>();
        bool loggedIn = false;
        login->loginWithUsername(kTourMemberPhone, kTourMemberPassword,
                                 [&](std::optional<base::Error> error) { loggedIn = !error; });
        context.waitUntil([&] { return loggedIn; });
        std::vector<std::shared_ptr<MArticle>> operations;
        int done = 0;
        for (int32_t aid : {kTourArticle, kTourArticle + 1, kTourArticle + 2}) {
            operations.push_back(std::make_shared<MArticle>());
            operations.back()->operate(ArticleOperateFavorite, aid,
                                       [&](std::optional<base::Error>) { ++done; });
        }
        context.waitUntil([&] { return done == 3; });
        auto favourites = std::make_shared<UserFavoriteVC>();
        pushOnFrame(context, favourites);
        context.waitUntil([&] { return !favourites->elements().empty(); });
        waitForPictures(context);
        // The rows stay; the stops after this one find nobody logged in, as before.
        MUser::logout();
    });
}

}  // namespace tvk
