// Going back between two screens that both have a bar, through the desktop's event path: the bar's
// title and items cross-fade as the screen slides, for the back item, a swipe (a cancelled one puts the
// bar back) and a pop to the root.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "accounts/ChangePasswordVC.h"
#include "accounts/LoginVC.h"
#include "accounts/ResetPasswordVC.h"
#include "accounts/SettingVC.h"
#include "platform/ui/BarItemView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/accounts/LoginFlowFixture.h"
#include "tests/app/DesktopEvents.h"

namespace {

using testsupport::DesktopEvents;

// Each test owns a DesktopEvents, whose constructor starts SDL's dummy video driver; SetUp stops
// the test if that failed, since no event could then be queued.
class DesktopBarPopTest : public testsupport::LoginFlowFixture {
  protected:
    void SetUp() override {
        LoginFlowFixture::SetUp();
        ASSERT_TRUE(events.ready()) << SDL_GetError();
    }
    // 设置 with 修改密码 pushed on it, as the member opens them.
    void openChangePassword() {
        testsupport::logIn(42, "token-42");
        // A plain root with 设置 pushed onto it without animation, so going back from 修改密码 lands on
        // 设置 and not on the root.
        stack = ui::NavigationController::make(std::make_shared<ui::ViewController>());
        stack->pushViewController(std::make_shared<tvk::SettingVC>(), false);
        home_->presentViewController(stack, false);
        settle();
        // Every cell with that title is tapped; if none matches, the assertion below fails.
        for (auto* cell : driver().findAllByClass<tvk::SettingCell>()) {
            if (cell->titleLabel()->text() == "修改登录密码") tap(cell);
        }
        settle();
        ASSERT_TRUE(std::dynamic_pointer_cast<tvk::ChangePasswordVC>(stack->topViewController()));
    }
    // The window as it shows now.
    gfx::Image picture() {
        window().layoutIfNeeded();
        // The view is laid out before the snapshot so the picture matches the current frames; the
        // snapshot uses two pixels per point.
        return ui::ViewRenderer::snapshot(window(), 2);
    }
    gfx::Rect barFrame(ui::NavigationController& nav) {
        auto& bar = nav.navigationBar();
        // The bar's rect in window coordinates, the space the pictures are taken in.
        return bar.convertRectToView(bar.bounds(), nullptr);
    }
    // Where the bar's pictures before and after the pop differ (the two titles), the picture in the middle
    // shows neither alone: each part faded. The share of such pixels that lie between the two.
    static double shareBetween(const gfx::Image& before, const gfx::Image& middle, const gfx::Image& after,
                               const gfx::Rect& bar) {
        const double s = before.scale();
        int differing = 0, between = 0;
        // The bar's rect in points is multiplied by the image's scale; for example, a bar from y
        // 20 to 64 at scale 2 scans rows 40 to 127.
        for (int y = int(bar.minY() * s); y < int(bar.maxY() * s); ++y) {
            for (int x = int(bar.minX() * s); x < int(bar.maxX() * s); ++x) {
                const gfx::Color b = before.pixelAt(x, y), m = middle.pixelAt(x, y), a = after.pixelAt(x, y);
                auto distance = [](gfx::Color p, gfx::Color q) {
                    return std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
                };
                const double span = distance(b, a);
                // Pixels that are alike before and after lie outside both titles and are left out.
                // With channels from 0 to 1, a pixel going from 1 to 0 has a span of 1; a middle
                // value of 0.5 counts as between, but 0.9 does not, being within 0.15 of its value
                // before.
                if (span < 0.5) continue;
                ++differing;
                if (distance(m, b) > 0.15 * span && distance(m, a) > 0.15 * span) ++between;
            }
        }
        // No differing pixel gives 0, so a bar whose two titles draw alike fails the > 0.8 checks
        // instead of dividing by zero.
        return differing == 0 ? 0 : double(between) / differing;
    }
    void deliver() {
        // The router takes every queued event, then one turn of the loop lets their effects run.
        events.deliver();
        runFor(0);
    }
    DesktopEvents events;
};

TEST_F(DesktopBarPopTest, TheBackItemFadesTheLeavingTitleOutAsTheOneBelowFadesIn) {
    openChangePassword();
    auto& bar = stack->navigationBar();
    const gfx::Rect barArea = barFrame(*stack);
    const gfx::Image before = picture();
    auto item = stack->topViewController()->navigationItem().leftBarButtonItem();
    ASSERT_NE(item, nullptr);
    const ui::BarItemView* back = nullptr;
    for (auto* view : driver().findAllByClass<ui::BarItemView>()) {
        if (view->item() == item) back = view;
    }
    ASSERT_NE(back, nullptr);
    // The click is queued in window points, and DesktopEvents turns them into pixels at its scale.
    events.click(back->convertPointToView(back->bounds().center(), nullptr));
    deliver();
    // The top screen changes as soon as the click is handled, before the slide has run.
    ASSERT_TRUE(std::dynamic_pointer_cast<tvk::SettingVC>(stack->topViewController())) << "going back";
    // Halfway through the transition, both titles should be partly faded.
    runFor(ui::ViewController::kTransitionDuration / 2);
    const gfx::Image middle = picture();
    EXPECT_TRUE(ui::writeScreenshot(window(), "desktop-pop-bar-middle"));
    ASSERT_NE(bar.leavingBar(), nullptr) << "the leaving title shows while the screen slides";
    settle();
    EXPECT_EQ(bar.leavingBar(), nullptr);
    EXPECT_EQ(bar.displayedTitle(), "设置");
    const gfx::Image after = picture();
    EXPECT_GT(shareBetween(before, middle, after, barArea), 0.8) << "both titles part faded";
}

TEST_F(DesktopBarPopTest, ASwipeFadesTheBarAsFarAsItGoesAndACancelledOnePutsItBack) {
    openChangePassword();
    auto& bar = stack->navigationBar();
    const gfx::Rect barArea = barFrame(*stack);
    const gfx::Image before = picture();
    const double width = window().bounds().width();
    const double y = window().bounds().midY();
    // The press lands 2 points from the left edge, where an edge swipe starts; each move is
    // handled and then given 50 milliseconds.
    events.press({2, y});
    for (double x : {20.0, 60.0, 120.0, width / 2}) {
        events.moveTo({x, y});
        deliver();
        runFor(0.05);
    }
    ASSERT_TRUE(stack->isInteractivePopRunning());
    const gfx::Image middle = picture();
    EXPECT_TRUE(ui::writeScreenshot(window(), "desktop-swipe-bar-middle"));
    // Midway through the swipe, the bar already holds the returning screen's items, with the
    // leaving ones drawn over it.
    EXPECT_EQ(bar.displayedTitle(), "设置") << "the bar's own items are those coming back";

    // Back towards the edge and let go: the swipe is cancelled, the bar as it was.
    for (double x : {width / 3, 60.0, 30.0}) {
        events.moveTo({x, y});
        deliver();
        runFor(0.02);
    }
    events.release({30, y});
    deliver();
    settle();
    ASSERT_TRUE(std::dynamic_pointer_cast<tvk::ChangePasswordVC>(stack->topViewController()));
    EXPECT_EQ(bar.leavingBar(), nullptr);
    EXPECT_EQ(bar.displayedTitle(), "修改密码");
    const gfx::Image restored = picture();
    const double s = before.scale();
    int changed = 0;
    for (int py = int(barArea.minY() * s); py < int(barArea.maxY() * s); ++py) {
        for (int px = int(barArea.minX() * s); px < int(barArea.maxX() * s); ++px) {
            const gfx::Color p = before.pixelAt(px, py), q = restored.pixelAt(px, py);
            // A pixel counts as changed when its three channel differences add up to more than
            // 0.05.
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.05) ++changed;
        }
    }
    EXPECT_EQ(changed, 0) << "the bar is drawn as before the swipe";

    // Swiped again past the middle and let go: gone back, the middle showed both titles.
    events.press({2, y});
    for (double x : {20.0, 60.0, 120.0, width / 2}) {
        events.moveTo({x, y});
        deliver();
        runFor(0.05);
    }
    const gfx::Image again = picture();
    // Jumping to 80% of the width and releasing there carries the pop through.
    events.moveTo({width * 0.8, y});
    events.release({width * 0.8, y});
    deliver();
    settle();
    ASSERT_TRUE(std::dynamic_pointer_cast<tvk::SettingVC>(stack->topViewController()));
    EXPECT_EQ(bar.leavingBar(), nullptr);
    const gfx::Image after = picture();
    EXPECT_GT(shareBetween(before, middle, after, barArea), 0.8) << "both titles part faded";
    // Both middle pictures, the cancelled swipe's and this swipe's, are checked against the same
    // before and after.
    EXPECT_GT(shareBetween(before, again, after, barArea), 0.8);
}

TEST_F(DesktopBarPopTest, GoingBackToTheRootFadesTheBarToTheLoginScreensTitle) {
    // Here the pop lands on the flow's root, the login screen, not on a pushed screen.
    auto flow = openFlow();
    tapText("忘记密码？");
    settle();
    ASSERT_TRUE(topAs<tvk::ResetPasswordVC>());
    auto& bar = flow->navigationBar();
    const gfx::Rect barArea = barFrame(*flow);
    const gfx::Image before = picture();
    const ui::BarItemView* back = nullptr;
    for (auto* view : driver().findAllByClass<ui::BarItemView>()) {
        // The back item's view is the one whose item is the top screen's left bar item.
        if (view->item() == top()->navigationItem().leftBarButtonItem()) back = view;
    }
    ASSERT_NE(back, nullptr);
    events.click(back->convertPointToView(back->bounds().center(), nullptr));
    deliver();
    ASSERT_TRUE(topAs<tvk::LoginVC>());
    runFor(ui::ViewController::kTransitionDuration / 2);
    const gfx::Image middle = picture();
    EXPECT_TRUE(ui::writeScreenshot(window(), "desktop-pop-to-root-bar-middle"));
    settle();
    EXPECT_EQ(bar.displayedTitle(), "登录");
    const gfx::Image after = picture();
    EXPECT_GT(shareBetween(before, middle, after, barArea), 0.8) << "both titles part faded";
}

}  // namespace
