/*
 * Registers tour stops for the app frame: launch and welcome screens shown modally, a tutorial web
 * page, several states of the Home tab, and one stop per tab. Home stops go through showHome,
 * which selects tab 0 and waits until the Home screen holds 3 sections.
 */
#include "accounts/MUser.h"
#include "core/net/TVKURL.h"
#include "shell/HomeVC.h"
#include "shell/LaunchVC.h"
#include "shell/Tour.h"
#include "shell/WelcomeVC.h"
#include "widgets/WebVC.h"

namespace tvk {
namespace {

void present(TourContext& context, std::shared_ptr<ui::ViewController> screen) {
    if (auto nav = context.mainNavigation()) nav->presentViewController(std::move(screen), false);
}

// The Home tab of the frame, once its sections came from the server.
std::shared_ptr<HomeVC> showHome(TourContext& context) {
    auto nav = context.selectTab(0);
    auto home = nav ? std::dynamic_pointer_cast<HomeVC>(nav->viewControllers().front()) : nullptr;
    if (!home) return nullptr;
    // The wait gives up after 10; a screen that never gets 3 sections is still returned.
    context.waitUntil([&] { return home->elements().size() == 3; }, 10);
    return home;
}

}  // namespace

void addHomeTourStops(Tour& tour) {
    tour.add("home-logged-out", [](TourContext& context) { showHome(context); });
    // The sample member with full figures stays logged in until the system messages stop.
    tour.add("home-logged-in", [](TourContext& context) {
        context.logIn();
        showHome(context);
    });
    tour.add("home-scrolled", [](TourContext& context) {
        context.logIn();
        if (auto home = showHome(context)) {
            home->tableView()->setContentOffset({0, 330}, false);
        }
    });
    tour.add("home-system-messages", [](TourContext& context) {
        MUser::logout();
        auto home = showHome(context);
        if (!home) return;
        auto nav = home->navigationController();
        home->tableView()->setContentOffset({0, 300}, false);
        context.settle(0.3);
        if (auto more = context.driver().findByText("更多")) context.driver().tap(more);
        // Tapping the link is expected to push a second screen onto the Home navigation. The stop
        // waits until the stack holds two controllers, then lets it settle.
        context.waitUntil([&] { return nav->viewControllers().size() == 2; });
        context.settle(1.5);
    });
}

void addShellTourStops(Tour& tour) {
    tour.add("shell-launch", [](TourContext& context) { present(context, std::make_shared<LaunchVC>()); });
    tour.add("shell-welcome", [](TourContext& context) { present(context, std::make_shared<WelcomeVC>()); });
    tour.add("shell-welcome-last", [](TourContext& context) {
        auto welcome = std::make_shared<WelcomeVC>();
        present(context, welcome);
        // Jumps straight to the last welcome page without animation.
        welcome->introView()->scrollToPageForIndex(WelcomeVC::kPageCount - 1, false);
    });
    tour.add("shell-web-page", [](TourContext& context) {
        auto page = std::make_shared<WebVC>("使用教程", TVKURL::apiUrl("page/tutorial.html"));
        context.pushOnFrame(page);
        // The stop is done once the page's title differs from the one it was given, with a limit
        // of 15.
        context.waitUntil([&] { return page->title() != "使用教程"; }, 15);
    });
    addHomeTourStops(tour);
    // The tab stops follow the frame's tab order and are selected by index.
    const char* tabNames[] = {"shell-tab-home", "shell-tab-cookcake", "shell-tab-invite",
                              "shell-tab-articles"};
    for (size_t i = 0; i < std::size(tabNames); ++i) {
        tour.add(tabNames[i], [i](TourContext& context) { context.selectTab(i); });
    }
}

}  // namespace tvk
