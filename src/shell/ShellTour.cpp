#include "core/net/TVKURL.h"
#include "shell/LaunchVC.h"
#include "shell/TabBarController.h"
#include "shell/Tour.h"
#include "shell/WelcomeVC.h"
#include "widgets/WebVC.h"

namespace tvk {
namespace {

void present(TourContext& context, std::shared_ptr<ui::ViewController> screen) {
    if (auto nav = context.mainNavigation()) nav->presentViewController(std::move(screen), false);
}

}  // namespace

void addShellTourStops(Tour& tour) {
    tour.add("shell-launch", [](TourContext& context) { present(context, std::make_shared<LaunchVC>()); });
    tour.add("shell-welcome", [](TourContext& context) { present(context, std::make_shared<WelcomeVC>()); });
    tour.add("shell-welcome-last", [](TourContext& context) {
        auto welcome = std::make_shared<WelcomeVC>();
        present(context, welcome);
        welcome->introView()->scrollToPageForIndex(WelcomeVC::kPageCount - 1, false);
    });
    tour.add("shell-web-page", [](TourContext& context) {
        auto page = std::make_shared<WebVC>("使用教程", TVKURL::apiUrl("page/tutorial.html"));
        page->setHidesBottomBarWhenPushed(true);
        TabBarController::instance()->containerNavigationController()->pushViewController(page, false);
        context.waitUntil([&] { return page->title() != "使用教程"; }, 15);
    });
    const char* tabNames[] = {"shell-tab-home", "shell-tab-cookcake", "shell-tab-invite",
                              "shell-tab-articles"};
    for (size_t i = 0; i < std::size(tabNames); ++i) {
        tour.add(tabNames[i], [i](TourContext&) { TabBarController::instance()->setSelectedIndex(i); });
    }
}

}  // namespace tvk
