#include "articles/screens/BYHomeVC.h"
#include "articles/screens/RankVC.h"
#include "articles/screens/UserFavoriteVC.h"
#include "platform/ui/TabBarController.h"
#include "shell/Tour.h"

namespace tvk {
namespace {

constexpr size_t kArticlesTab = 3;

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

void pushOnFrame(TourContext& context, const std::shared_ptr<ui::ViewController>& screen) {
    screen->setHidesBottomBarWhenPushed(true);
    if (auto main = context.mainNavigation()) main->pushViewController(screen, false);
}

}  // namespace

void addArticlesTourStops(Tour& tour) {
    tour.add("articles-tab", [](TourContext& context) { showArticlesTab(context); });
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
    });
    tour.add("articles-favourites", [](TourContext& context) {
        auto favourites = std::make_shared<UserFavoriteVC>();
        pushOnFrame(context, favourites);
        context.waitUntil([&] { return !favourites->elements().empty(); }, 2);
    });
    // Last: the editor stays open on the tab.
    tour.add("articles-channel-editor", [](TourContext& context) {
        if (auto tab = showArticlesTab(context)) tab->menuView()->arrowBtnClick();
    });
}

}  // namespace tvk
