/*
 * Tour stops are walked in the key window through a context that pumps the main run loop on either
 * the real clock or a test's manual clock. Before each stop, returnToFrame puts the app back at
 * the tab frame by closing popovers, dialogs, guide overlays, presented and pushed screens. The
 * stop then shows its screen, and the walker lets it settle and waits until the image loader has
 * nothing pending. Only then does it hand the stop to a callback, which by default writes a PNG
 * snapshot named after the stop.
 */
#include "shell/Tour.h"

#include <cstdio>
#include <fstream>

#include "accounts/MUser.h"
#include "articles/screens/GuideView.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/gfx/ImageLoader.h"
#include "platform/ui/Application.h"
#include "platform/ui/ButtonDialog.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewRenderer.h"
#include "shell/TabBarController.h"
#include "widgets/MXPopover.h"

namespace tvk {

// window_ is declared before driver_, so it is initialised first and copies the pointer before
// driver_ takes the moved-from argument.
TourContext::TourContext(std::shared_ptr<ui::Window> window) : window_(window), driver_(std::move(window)) {}

std::shared_ptr<ui::NavigationController> TourContext::mainNavigation() const {
    // Null while the window's root is not a navigation controller, for example while the launch
    // screen is still up.
    return std::dynamic_pointer_cast<ui::NavigationController>(window_->rootViewController());
}

// On a manual clock this loops in 0.05-second clock steps. Each step gives the predicate up to
// 0.01 real seconds, then advances the clock, so with the default 5 seconds there are at most 100
// steps.
bool TourContext::waitUntil(const std::function<bool()>& pred, double seconds) {
    auto& loop = base::RunLoop::main();
    if (!loop.manualClock()) return loop.runUntil(pred, seconds);
    // A test's manual clock: answers arrive on real time, delays and animations on the clock, which
    // moves on while nothing comes.
    constexpr double kStep = 0.05;
    for (double waited = 0; waited < seconds; waited += kStep) {
        if (loop.runUntil(pred, 0.01)) return true;
        loop.runFor(kStep);
    }
    // A last check, so that a predicate made true by the final clock step still counts as met.
    return pred();
}

void TourContext::settle(double seconds) {
    auto& loop = base::RunLoop::main();
    if (loop.manualClock()) {
        loop.runFor(seconds);
    } else {
        // The predicate never holds, so the loop runs for the full time on the real clock.
        loop.runUntil([] { return false; }, seconds);
    }
}

bool TourContext::logIn(const std::string& phone, const std::string& password) {
    // Already logged in with this account: no request is sent.
    if (MUser::currentUser() && MUser::userLoginAccount() == phone) return true;
    if (MUser::currentUser()) MUser::logout();
    auto user = std::make_shared<MUser>();
    bool done = false;
    user->loginWithUsername(phone, password, [&done](std::optional<base::Error>) { done = true; });
    // The completion sets done whether or not there was an error; success is read from the current
    // user afterwards, not from the error.
    waitUntil([&done] { return done; }, 10);
    return MUser::currentUser() != nullptr;
}

std::shared_ptr<ui::NavigationController> TourContext::selectTab(size_t index) {
    auto main = mainNavigation();
    // Null while something is pushed over the frame, because then the top controller is that page
    // rather than the tab controller.
    auto tabs = main ? std::dynamic_pointer_cast<ui::TabBarController>(main->topViewController()) : nullptr;
    if (!tabs) return nullptr;
    tabs->setSelectedIndex(index);
    return std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController());
}

void TourContext::pushOnFrame(const std::shared_ptr<ui::ViewController>& screen) {
    // Set before the push so that the pushed page hides the tab bar.
    screen->setHidesBottomBarWhenPushed(true);
    if (auto main = mainNavigation()) main->pushViewController(screen, false);
}

void Tour::add(std::string name, std::function<void(TourContext&)> show) {
    stops_.push_back({std::move(name), std::move(show)});
}

// Stops are walked in the order they are added, so shell stops come first.
Tour appTour() {
    Tour tour;
    addShellTourStops(tour);
    addShareTourStops(tour);
    addAccountsTourStops(tour);
    addArticlesTourStops(tour);
    addEarningsTourStops(tour);
    addShoppingTourStops(tour);
    return tour;
}

bool tabFrameShown() {
    auto window = ui::Application::shared().keyWindow();
    // hasInstance is checked first because instance() would create the frame.
    if (!window || !TabBarController::hasInstance()) return false;
    return TabBarController::instance()->containerNavigationController() == window->rootViewController();
}

namespace {

// Back to the tab frame: nothing presented, nothing pushed, the first tab selected.
void returnToFrame(TourContext& context) {
    // Popups and system dialogs a stop left up.
    if (MXPopover::instance()->containView()->superview()) {
        // The settle covers the popover's fade-out plus a margin, so the popover is gone before
        // the next stop draws.
        MXPopover::dismiss();
        context.settle(MXPopover::kFadeOutDuration + 0.1);
    }
    for (const auto& dialog : ui::ButtonDialog::shownDialogs())
        dialog->dismissWithClickedButtonIndex(dialog->cancelButtonIndex(), false);
    // A guide overlay goes up once, over everything; a person taps it away before going on.
    if (auto* guide = context.window().viewWithTag(GuideView::kTag)) guide->removeFromSuperview();
    auto nav = context.mainNavigation();
    if (!nav) return;
    // A presented screen is dismissed before any popping, then given 0.1 s to go.
    if (nav->presentedViewController()) {
        nav->dismissViewController(false);
        context.settle(0.1);
    }
    // Popping the outer navigation controller leaves the tab frame on top, so the cast below finds
    // it.
    nav->popToRootViewController(false);
    if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(nav->topViewController())) {
        for (auto& tab : tabs->viewControllers()) {
            if (auto tabNav = std::dynamic_pointer_cast<ui::NavigationController>(tab)) {
                tabNav->popToRootViewController(false);
            }
        }
        tabs->setSelectedIndex(0);
    }
    context.settle(0.2);
}

// Pictures still on their way would show as placeholders: a person waits for them too. Rows ask for
// their pictures when laid out, and a picture can bring more rows.
void waitForPictures(TourContext& context) {
    auto& loader = gfx::ImageLoader::shared();
    // At most three rounds: layout makes rows ask for pictures, and loaded pictures can bring in
    // rows that ask for more.
    for (int round = 0; round < 3; ++round) {
        context.window().layoutIfNeeded();
        if (loader.pendingCount() == 0) return;
        // This uses waitUntil's default of 5 seconds; if pictures are still pending after the
        // third round, the walk goes on anyway.
        context.waitUntil([&] { return loader.pendingCount() == 0; });
        context.settle(0.1);
    }
}

bool writePNG(const gfx::Image& image, const std::filesystem::path& path) {
    auto png = gfx::encodePNG(image);
    if (!png) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(png->data(), static_cast<std::streamsize>(png->size()));
    // The stream state after the write, so a failed open or write returns false.
    return static_cast<bool>(out);
}

}  // namespace

int walkTour(const Tour& tour, const std::function<bool(const TourStop&, TourContext&)>& atStop) {
    auto window = ui::Application::shared().keyWindow();
    // With no key window, no stop is shown and the count is 0.
    if (!window) return 0;
    TourContext context(window);
    // Whatever the launch still shows (the first run's welcome pages) comes and goes first.
    context.settle(1.0);
    int answered = 0;
    for (const auto& stop : tour.stops()) {
        // Every stop starts from the same state, whatever the previous stop left behind.
        returnToFrame(context);
        stop.show(context);
        context.settle();
        waitForPictures(context);
        if (atStop(stop, context)) ++answered;
    }
    // After the last stop the app is left at the tab frame.
    returnToFrame(context);
    return answered;
}

int walkTour(const Tour& tour, const std::filesystem::path& folder, std::FILE* log) {
    std::error_code ec;
    // A failed create_directories does not throw; each write then fails and is reported on stderr.
    std::filesystem::create_directories(folder, ec);
    const int written = walkTour(tour, [&](const TourStop& stop, TourContext& context) {
        auto path = folder / (stop.name + ".png");
        if (!writePNG(ui::ViewRenderer::snapshot(context.window()), path)) {
            // Failures go to stderr even when log is null.
            std::fprintf(stderr, "tour: could not write %s\n", path.c_str());
            return false;
        }
        if (log) std::fprintf(log, "tour: %s\n", path.c_str());
        return true;
    });
    if (log) std::fflush(log);
    return written;
}

}  // namespace tvk
