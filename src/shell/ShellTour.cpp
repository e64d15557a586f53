#include "shell/LaunchVC.h"
#include "shell/TabBarController.h"
#include "shell/Tour.h"
#include "shell/WelcomeVC.h"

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
        const double w = welcome->pagesView()->bounds().size.width;
        welcome->pagesView()->setContentOffset({w * (WelcomeVC::kPageCount - 1), 0});
    });
    const char* tabNames[] = {"shell-tab-home", "shell-tab-cookcake", "shell-tab-invite",
                              "shell-tab-articles"};
    for (size_t i = 0; i < std::size(tabNames); ++i) {
        tour.add(tabNames[i], [i](TourContext&) { TabBarController::instance()->setSelectedIndex(i); });
    }
}

}  // namespace tvk
