// Every screen and popup of the tour, through the host's event path: each cancel a person sees there (a
// control titled 取消 or marked as a cancel, the surroundings of a popup that a tap outside closes) is
// one Escape taps, and where there is none Escape leaves the screen as it is. A new screen whose cancel
// Escape misses fails here.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/net/MXURLConnectionQueue.h"
#include "core/net/TVKConnection.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/Clients.h"
#include "platform/sdk/FakeAdClient.h"
#include "platform/sdk/FakePushClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarItemView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonDialog.h"
#include "platform/web/ScriptedEngine.h"
#include "shell/AppDelegate.h"
#include "shell/Tour.h"
#include "tests/app/DesktopEvents.h"
#include "tests/support/TestEnvironment.h"
#include "tools/sample_server/SampleServer.h"
#include "widgets/MXContainView.h"

namespace {

// The words a control shows: a button's title, a bar item's.
std::string shownTitle(ui::View& view) {
    if (auto* button = dynamic_cast<ui::Button*>(&view)) return button->currentTitle().value_or("");
    if (auto* item = dynamic_cast<ui::BarItemView*>(&view)) return item->shownTitle();
    return {};
}

// The surroundings of a popup that a tap outside closes, by the presenter's own rule.
bool closesPopupOnTap(ui::View& view) {
    auto* container = dynamic_cast<tvk::MXContainView*>(&view);
    return container && container->enableTouchedDismiss();
}

bool isCancel(ui::View& view) {
    auto* control = dynamic_cast<ui::Control*>(&view);
    return closesPopupOnTap(view) || (control && (control->isCancelControl() || shownTitle(view) == "取消"));
}

// Whether a tap could reach the view: on itself for the surroundings of a popup (at a corner), else at
// its middle.
bool reachable(ui::Window& window, ui::View& view) {
    const gfx::Rect shown = view.convertRectToView(view.bounds(), &window).intersection(window.bounds());
    if (shown.isEmpty()) return false;
    if (closesPopupOnTap(view)) {
        for (gfx::Point at : {gfx::Point{shown.minX() + 1, shown.minY() + 1},
                              gfx::Point{shown.maxX() - 1, shown.maxY() - 1}}) {
            if (window.hitTest(at) == &view) return true;
        }
        return false;
    }
    ui::View* hit = window.hitTest(shown.center());
    return hit && (hit == &view || hit->isDescendantOfView(&view));
}

void collectCancels(ui::Window& window, ui::View& view, std::vector<std::shared_ptr<ui::View>>& found) {
    if (view.isHidden() || !view.isUserInteractionEnabled() || view.alpha() <= 0.01) return;
    if (isCancel(view) && reachable(window, view)) found.push_back(view.sharedView());
    for (const auto& child : view.subviews()) collectCancels(window, *child, found);
}

// The cancels a person sees and can reach.
std::vector<std::shared_ptr<ui::View>> shownCancels(ui::Window& window) {
    window.layoutIfNeeded();
    std::vector<std::shared_ptr<ui::View>> found;
    collectCancels(window, window, found);
    return found;
}

std::string describe(const std::vector<std::shared_ptr<ui::View>>& views) {
    std::ostringstream out;
    for (const auto& view : views) {
        ui::View& shown = *view;
        const std::string title = shownTitle(shown);
        out << typeid(shown).name() << (title.empty() ? "" : " \"" + title + "\"") << "; ";
    }
    return out.str();
}

// What shows: the window's views, the dialogs, and the screens presented and on top of every stack.
std::vector<const void*> shownState(ui::Window& window) {
    std::vector<const void*> state;
    for (const auto& view : window.subviews()) state.push_back(view.get());
    for (const auto& dialog : ui::ButtonDialog::shownDialogs()) state.push_back(dialog.get());
    auto root = std::dynamic_pointer_cast<ui::ViewController>(window.rootViewController());
    for (auto screen = root; screen; screen = screen->presentedViewController()) {
        state.push_back(screen.get());
        if (auto stack = std::dynamic_pointer_cast<ui::NavigationController>(screen))
            state.push_back(stack->topViewController().get());
    }
    return state;
}

// Which control a touch went down on.
struct TouchRecorder {
    std::vector<ui::Control*> touched;
    void down(ui::Control& control) { touched.push_back(&control); }
};

class TourCancelsTest : public testsupport::TestEnvironment {
  protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        ASSERT_TRUE(events.ready()) << SDL_GetError();
        sdk::Clients::setAds(std::make_shared<sdk::FakeAdClient>());
        sdk::Clients::setPush(std::make_shared<sdk::FakePushClient>());
        server = std::make_unique<sample::SampleServer>(TOVIKA_SAMPLE_CONTENT_DIR);
        server->start();
        // Pages stand in for the browser; the tutorial page is up once its own title shows.
        auto site = std::make_shared<web::ScriptedSite>();
        web::ScriptedPage tutorial;
        tutorial.title = "新手教程";
        site->addPage(server->baseUrl() + "page/tutorial.html", tutorial);
        web::ScriptedEngine::install(site);
        ::setenv("TOVIKA_API_BASE_URL", server->baseUrl().c_str(), 1);
    }
    void TearDown() override {
        TestEnvironment::TearDown();
        server.reset();
        ::unsetenv("TOVIKA_API_BASE_URL");
    }

    // Escape through the host; then the time a cancel's closing takes.
    void escape(tvk::TourContext& context) {
        events.key(SDLK_ESCAPE);
        events.deliver();
        context.settle(1.0);
    }

    // Presses Escape while cancels show, each time checking that it tapped one of them.
    void checkStop(tvk::TourContext& context) {
        ui::Window& window = context.window();
        auto cancels = shownCancels(window);
        if (cancels.empty()) {
            const auto before = shownState(window);
            escape(context);
            EXPECT_EQ(shownState(window), before) << "nothing to cancel: Escape does nothing";
            return;
        }
        for (int round = 0; round < 4 && !cancels.empty(); ++round) {
            TouchRecorder recorder;
            std::vector<std::weak_ptr<ui::View>> surroundings;
            for (const auto& view : cancels) {
                if (closesPopupOnTap(*view)) surroundings.push_back(view);
                if (auto* control = dynamic_cast<ui::Control*>(view.get()))
                    control->addTarget(&recorder, &TouchRecorder::down, ui::ControlEventTouchDown);
            }
            const std::vector<std::weak_ptr<ui::View>> shown(cancels.begin(), cancels.end());
            cancels.clear();
            escape(context);
            bool answered = !recorder.touched.empty();
            for (const auto& weak : surroundings) {
                auto view = weak.lock();
                answered = answered || !view || !view->window();
            }
            for (const auto& weak : shown) {
                if (auto view = weak.lock(); auto* control = dynamic_cast<ui::Control*>(view.get()))
                    control->removeTarget(&recorder);
            }
            cancels = shownCancels(window);
            ASSERT_TRUE(answered) << "Escape reached none of: " << describe(cancels);
        }
        EXPECT_TRUE(cancels.empty()) << "still showing: " << describe(cancels);
    }

    testsupport::DesktopEvents events;
    std::unique_ptr<sample::SampleServer> server;

  private:
    net::ScopedReachabilityOverride reachable_{true};
};

TEST_F(TourCancelsTest, EveryCancelOnTheToursScreensAnswersEscape) {
    ui::Application::shared().setDelegate(std::make_shared<tvk::AppDelegate>());
    ASSERT_TRUE(ui::Application::shared().launch());
    ASSERT_TRUE(runUntil(tvk::tabFrameShown));
    const tvk::Tour tour = tvk::appTour();
    const int walked = tvk::walkTour(tour, [&](const tvk::TourStop& stop, tvk::TourContext& context) {
        SCOPED_TRACE(stop.name);
        checkStop(context);
        return true;
    });
    EXPECT_EQ(walked, static_cast<int>(tour.stops().size()));
}

}  // namespace
