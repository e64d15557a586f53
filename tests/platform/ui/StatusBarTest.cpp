/*
 * Checks that the status bar is drawn only once a window becomes key, in the style the root view
 * controller prefers, and not at all after the application hides it. Pixel probes find its ink on
 * snapshots, and each check expects that ink inside a top band 375 points wide and 20 high.
 */
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/PixelProbes.h"
#include "tests/support/TestEnvironment.h"

namespace {

using gfx::Color;
using testsupport::inkBounds;

class LightScreen : public ui::ViewController {
  public:
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }
};

// Only fairly opaque pixels with every channel above 0.9 count, so the orange background never
// matches.
bool isWhite(Color c) { return c.a > 0.5 && c.r > 0.9 && c.g > 0.9 && c.b > 0.9; }

using StatusBarTest = testsupport::TestEnvironment;

TEST_F(StatusBarTest, TheKeyWindowShowsItInTheStyleOfTheScreenOnTop) {
    auto window = ui::Window::make();
    window->setBackgroundColor(Color::rgb255(255, 128, 0));
    const gfx::Rect band{0, 0, 375, 20};
    auto shot = [&] { return ui::ViewRenderer::snapshot(*window, 1); };

    EXPECT_FALSE(inkBounds(shot(), testsupport::isDark)) << "not on a window that is not key";
    window->makeKeyAndVisible();
    auto dark = inkBounds(shot(), testsupport::isDark);
    ASSERT_TRUE(dark);
    EXPECT_TRUE(band.contains(*dark)) << "dark text in the top band by default";

    auto screen = std::make_shared<LightScreen>();
    // The screen gets the window's orange too, so only status bar text can match either probe.
    screen->view()->setBackgroundColor(Color::rgb255(255, 128, 0));
    window->setRootViewController(screen);
    EXPECT_EQ(ui::Application::shared().statusBarStyle(), ui::StatusBarStyle::LightContent);
    EXPECT_FALSE(inkBounds(shot(), testsupport::isDark));
    auto light = inkBounds(shot(), isWhite);
    ASSERT_TRUE(light);
    EXPECT_TRUE(band.contains(*light));

    ui::Application::shared().setStatusBarHidden(true);
    EXPECT_FALSE(inkBounds(shot(), isWhite));
}

}  // namespace
