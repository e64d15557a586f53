#include "accounts/MUser.h"
#include "articles/screens/ArticleDetailVC.h"
#include "articles/screens/BYHomeVC.h"
#include "articles/screens/GuideView.h"
#include "articles/screens/RankVC.h"
#include "articles/screens/UserFavoriteVC.h"
#include "shell/Tour.h"

namespace tvk {
namespace {

constexpr size_t kArticlesTab = 3;
// An article of the sample content.
constexpr int32_t kTourArticle = 101;

// The Articles tab selected, once its current page shows rows.
std::shared_ptr<BYHomeVC> showArticlesTab(TourContext& context) {
    auto navigation = context.selectTab(kArticlesTab);
    auto tab =
        navigation ? std::dynamic_pointer_cast<BYHomeVC>(navigation->viewControllers().front()) : nullptr;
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
    context.pushOnFrame(page);
    context.waitUntil([&] { return page->loadingView() && !page->loadingView()->superview(); }, 10);
    context.waitUntil([&] { return !page->webView()->pagePicture().isNull(); }, 5);
    return page;
}

}  // namespace

void addArticlesTourStops(Tour& tour) {
    tour.add("articles-guide", [](TourContext& context) {
        showArticlesTab(context);
        // Up the first time the tab shows, which an earlier stop may have seen and tapped away.
        HomeGuideView::show();
    });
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
        context.pushOnFrame(rank);
        context.waitUntil([&] { return rank->listViews()[0] && !rank->listViews()[0]->elements().empty(); });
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
        context.logIn();
        std::vector<std::shared_ptr<MArticle>> operations;
        int done = 0;
        for (int32_t aid : {kTourArticle, kTourArticle + 1, kTourArticle + 2}) {
            operations.push_back(std::make_shared<MArticle>());
            operations.back()->operate(ArticleOperateFavorite, aid,
                                       [&](std::optional<base::Error>) { ++done; });
        }
        context.waitUntil([&] { return done == 3; });
        auto favourites = std::make_shared<UserFavoriteVC>();
        context.pushOnFrame(favourites);
        context.waitUntil([&] { return !favourites->elements().empty(); });
        // The rows stay; the stops after this one find nobody logged in, as before.
        MUser::logout();
    });
}

}  // namespace tvk
