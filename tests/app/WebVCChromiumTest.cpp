/*
 * Drives the web screen against real article pages served by the sample server in headless
 * Chromium, waiting on real time. Each test pushes a WebVC onto a navigation stack rooted in a
 * fresh key window. The first test follows the page title, the close item that history brings, and
 * the back item. The parametrized suite checks the size and scale of every page picture against
 * the view at each screen scale.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tools/sample_server/SampleServer.h"
#include "widgets/NavigationHooks.h"
#include "widgets/WebVC.h"

namespace {

using tvk::WebVC;

// Real pages in the real engine (headless Chromium) from the sample server; waits are on real time.
constexpr double kWait = 30;
// This is the title article 101 serves. Waits use it to tell that the first page has loaded, and
// later that history has walked back to it.
const std::string kArticleTitle = "小区加装电梯后，七楼的王阿姨终于能天天下楼遛弯了";

class WebVCChromiumTest : public testsupport::TestEnvironment {
  protected:
    // The order is hooks, then server, then a key window, then a stack whose root is an empty
    // controller. Each pushed WebVC therefore sits above a screen that stays once it is popped.
    void SetUp() override {
        TestEnvironment::SetUp();
        tvk::installNavigationHooks();
        server = std::make_unique<sample::SampleServer>(TOVIKA_SAMPLE_CONTENT_DIR, 0);
        server->start();
        window = ui::Window::make(ui::Screen::main().bounds());
        window->makeKeyAndVisible();
        nav = ui::NavigationController::make(std::make_shared<ui::ViewController>());
        window->setRootViewController(nav);
    }
    void TearDown() override {
        nav.reset();
        window.reset();
        server->stop();
        TestEnvironment::TearDown();
    }
    // These are the left items of the page's own navigation item. The tests expect one on the
    // first page and two once there is history and the close item shows.
    size_t leftItemCount(WebVC& page) { return page.navigationItem().leftBarButtonItems().size(); }

    std::unique_ptr<sample::SampleServer> server;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(WebVCChromiumTest, ShowsTheArticlePagesTitleWalksBackAndCloses) {
    auto page = std::make_shared<WebVC>("文章", server->baseUrl() + "article/101.html");
    nav->pushViewController(page, false);
    EXPECT_EQ(page->title(), "文章");
    // The title moves from the given "文章" to the page's own title once the article loads. On
    // timeout the message prints whatever title was current.
    ASSERT_TRUE(runUntil([&] { return page->title() == kArticleTitle; }, kWait)) << page->title();
    EXPECT_EQ(leftItemCount(*page), 1u);

    // A related article's link: history to walk, so the close item shows.
    page->webView()->evaluateJavaScript("document.querySelector('li a').click()");
    // Both conditions must hold: the close item has joined the first one, and the title has left
    // the first article's, so the linked page has loaded.
    ASSERT_TRUE(runUntil([&] { return leftItemCount(*page) == 2 && page->title() != kArticleTitle; }, kWait));
    EXPECT_EQ(page->closeButtonItem()->title(), "关闭");

    // The front item walks web history back. The first article's title returns and the close item
    // goes.
    page->navigationItem().leftBarButtonItems().front()->tap();
    ASSERT_TRUE(runUntil([&] { return page->title() == kArticleTitle && leftItemCount(*page) == 1; }, kWait));

    // With no history left, the same item pops the screen. runFor gives it a second before the
    // stack is counted, leaving only the root.
    page->navigationItem().leftBarButtonItems().front()->tap();
    runFor(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "back on the first page closes the screen";
}

// The desktop window draws at two pixels per point; a view drawn at another scale gets pictures taken
// for that one. One case per scale, so that the program's shards take them side by side.
class WebVCChromiumScaleTest : public WebVCChromiumTest, public ::testing::WithParamInterface<double> {};

TEST_P(WebVCChromiumScaleTest, TenArticlePagesInARowArePicturedForTheWindowsScale) {
    const double scale = GetParam();
    ui::Screen::main().setScale(scale);
    std::vector<std::string> mismatches;
    for (int aid = 101; aid <= 110; ++aid) {
        auto page = std::make_shared<WebVC>("文章", server->baseUrl() + "article/" + std::to_string(aid) + ".html");
        nav->pushViewController(page, false);
        window->layoutIfNeeded();
        auto web = page->webView();
        // Every picture the view shows while the page loads, against the view's pixels.
        auto pictureFits = [&] {
            const gfx::Image& picture = web->pagePicture();
            if (picture.isNull()) return false;
            const gfx::EdgeInsets inset = web->scrollView().contentInset();
            // The inset-reduced size in points is floored, then scaled and rounded. At scale 1.5,
            // a width of 375.5 points with no inset floors to 375, gives 562.5, and lround makes
            // 563.
            const long width = std::lround(std::floor(web->bounds().width() - inset.left - inset.right) * scale);
            const long height = std::lround(std::floor(web->bounds().height() - inset.top - inset.bottom) * scale);
            if (picture.pixelWidth() == width && picture.pixelHeight() == height && picture.scale() == scale)
                return true;
            mismatches.push_back("article " + std::to_string(aid) + ": " + std::to_string(picture.pixelWidth()) +
                                 "x" + std::to_string(picture.pixelHeight()) + " for " + std::to_string(width) +
                                 "x" + std::to_string(height));
            return false;
        };
        // Because && stops early, a picture is checked only after the title has left "文章". From
        // then on, every poll that sees a wrong picture adds a mismatch, even if a later poll
        // fits.
        ASSERT_TRUE(runUntil([&] { return page->title() != "文章" && pictureFits(); }, kWait))
            << "scale " << scale << ", article " << aid;
    }
    // Any mismatch seen on the way fails the case. mismatches.front() is streamed only when the
    // expectation fails, so the list is never empty there.
    EXPECT_TRUE(mismatches.empty()) << "scale " << scale << ": " << mismatches.front();
}

INSTANTIATE_TEST_SUITE_P(Scales, WebVCChromiumScaleTest, ::testing::Values(2.0, 1.5));

}  // namespace
