#include <gtest/gtest.h>

#include <memory>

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
const std::string kArticleTitle = "小区加装电梯后，七楼的王阿姨终于能天天下楼遛弯了";

class WebVCChromiumTest : public testsupport::TestEnvironment {
  protected:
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
    size_t leftItemCount(WebVC& page) { return page.navigationItem().leftBarButtonItems().size(); }

    std::unique_ptr<sample::SampleServer> server;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(WebVCChromiumTest, ShowsTheArticlePagesTitleWalksBackAndCloses) {
    auto page = std::make_shared<WebVC>("文章", server->baseUrl() + "article/101.html");
    nav->pushViewController(page, false);
    EXPECT_EQ(page->title(), "文章");
    ASSERT_TRUE(runUntil([&] { return page->title() == kArticleTitle; }, kWait)) << page->title();
    EXPECT_EQ(leftItemCount(*page), 1u);

    // A related article's link: history to walk, so the close item shows.
    page->webView()->evaluateJavaScript("document.querySelector('li a').click()");
    ASSERT_TRUE(runUntil([&] { return leftItemCount(*page) == 2 && page->title() != kArticleTitle; }, kWait));
    EXPECT_EQ(page->closeButtonItem()->title(), "关闭");

    page->navigationItem().leftBarButtonItems().front()->tap();
    ASSERT_TRUE(runUntil([&] { return page->title() == kArticleTitle && leftItemCount(*page) == 1; }, kWait));

    page->navigationItem().leftBarButtonItems().front()->tap();
    runFor(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "back on the first page closes the screen";
}

}  // namespace
