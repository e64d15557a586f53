/*
 * Tests a web screen pushed onto a navigation controller and backed by a scripted site engine: its
 * title, its back and close items, how back walks the page's history before closing, which
 * addresses it agrees to load, and its HTML content mode. The fixture registers pages on a shared
 * site, installs the engine and navigation hooks before any screen exists, and roots a navigation
 * controller in the popup window. Each test pushes a screen and lets the run loop turn once so
 * loads and title changes settle before it checks.
 */
#include <gtest/gtest.h>

#include "platform/base/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/web/ScriptedEngine.h"
#include "tests/widgets/PopupWindowFixture.h"
#include "widgets/NavigationHooks.h"
#include "widgets/WebVC.h"

namespace {

using tvk::WebVC;

// The pages a link can lead to; SetUp gives the third a title of only spaces.
constexpr const char* kFirst = "https://pages.test/first";
constexpr const char* kSecond = "https://pages.test/second";
constexpr const char* kThird = "https://pages.test/third";

class WebVCTest : public testsupport::PopupWindowFixture {
  protected:
    // Pages and the engine are set up before any WebVC is made, as engine() below casts each
    // screen's engine to the scripted type.
    void SetUp() override {
        PopupWindowFixture::SetUp();
        tvk::installNavigationHooks();
        site->addPage(kFirst, {.title = "第一页"});
        site->addPage(kSecond, {.title = "第二页"});
        site->addPage(kThird, {.title = "  "});
        web::ScriptedEngine::install(site);
        // A plain root screen lets the tests tell that a WebVC has closed, by the top screen being
        // the first one again.
        nav = ui::NavigationController::make(std::make_shared<ui::ViewController>());
        window().setRootViewController(nav);
    }

    // Pushes without animation and turns the run loop once so the first load has finished when it
    // returns.
    std::shared_ptr<WebVC> push(std::shared_ptr<WebVC> page) {
        nav->pushViewController(page, false);
        runFor(1);
        return page;
    }
    // The cast has no check; it relies on ScriptedEngine::install in SetUp.
    web::ScriptedEngine& engine(WebVC& page) {
        return static_cast<web::ScriptedEngine&>(page.webView()->engine());
    }
    std::vector<std::shared_ptr<ui::BarButtonItem>> leftItems(WebVC& page) {
        return page.navigationItem().leftBarButtonItems();
    }
    // The first left item acts as back; when the close item shows, it comes second.
    void tapBack(WebVC& page) {
        leftItems(page).front()->tap();
        runFor(1);
    }

    // Shared with the engine, so a page added during a test loads in any screen pushed after it.
    std::shared_ptr<web::ScriptedSite> site = std::make_shared<web::ScriptedSite>();
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(WebVCTest, ShowsTheCallersTitleUntilThePageHasItsOwn) {
    auto page = std::make_shared<WebVC>("公告", kFirst);
    // The checks before runFor see the screen as it is on being pushed, before the first load has
    // finished.
    nav->pushViewController(page, false);
    EXPECT_EQ(page->title(), "公告");
    EXPECT_EQ(page->webView()->frame(), page->view()->bounds());
    EXPECT_EQ(page->view()->subviews().front(), page->webView()) << "the page lies behind every other view";
    EXPECT_EQ(page->webView()->scrollView().contentInset().top, 64) << "the page starts below the bars";
    runFor(1);
    EXPECT_EQ(page->title(), "第一页");

    // The third page's title is only spaces.
    engine(*page).followLink(kThird);
    runFor(1);
    EXPECT_EQ(page->title(), "第一页") << "a blank page title keeps the last one";
    EXPECT_FALSE(nav->isNavigationBarHidden());
}

TEST_F(WebVCTest, BackWalksTheHistoryAndCloseLeavesAtOnce) {
    auto page = push(std::make_shared<WebVC>("公告", kFirst));
    // Without history the back item stands alone; after two links there are two entries behind the
    // page and the close item joins it.
    ASSERT_EQ(leftItems(*page).size(), 1u) << "only back while there is no history";
    engine(*page).followLink(kSecond);
    runFor(1);
    engine(*page).followLink(kThird);
    runFor(1);
    ASSERT_EQ(leftItems(*page).size(), 2u);
    EXPECT_EQ(leftItems(*page)[1], page->closeButtonItem());
    EXPECT_EQ(page->closeButtonItem()->title(), "关闭");

    tapBack(*page);
    EXPECT_EQ(page->webView()->URL(), kSecond);
    tapBack(*page);
    EXPECT_EQ(page->webView()->URL(), kFirst);
    EXPECT_EQ(leftItems(*page).size(), 1u) << "the close item goes once back on the first page";
    tapBack(*page);
    EXPECT_EQ(nav->topViewController(), nav->viewControllers().front()) << "back on the first page closes";

    // A fresh screen with one step of history shows that close leaves without walking back.
    auto again = push(std::make_shared<WebVC>("公告", kFirst));
    engine(*again).followLink(kSecond);
    runFor(1);
    again->closeButtonItem()->tap();
    runFor(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(WebVCTest, WithGoingBackDisabledBackAlwaysCloses) {
    auto page = std::make_shared<WebVC>("教程", kFirst);
    // Set before the push so the screen has it from its first load.
    page->setDisableGoBack(true);
    push(page);
    engine(*page).followLink(kSecond);
    runFor(1);
    EXPECT_EQ(leftItems(*page).size(), 2u) << "the close item still shows";
    tapBack(*page);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

// A state the page pushed is a step back within the page, as a followed link is; one it replaced is not.
TEST_F(WebVCTest, BackAfterThePagePushedAStateGoesBackInThePage) {
    // The same page with a query added, so only the history entry and the address change.
    const std::string pushed = std::string(kFirst) + "?tab=2";
    auto page = push(std::make_shared<WebVC>("公告", kFirst));
    engine(*page).pushState(pushed);
    runFor(1);
    ASSERT_EQ(page->webView()->URL(), pushed);
    tapBack(*page);
    EXPECT_EQ(nav->topViewController(), page) << "back stays on the screen";
    EXPECT_EQ(page->webView()->URL(), kFirst);
    EXPECT_EQ(page->title(), "第一页");
    EXPECT_EQ(leftItems(*page).size(), 1u);
    tapBack(*page);
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "back on the first page closes";

    auto replaced = push(std::make_shared<WebVC>("公告", kFirst));
    // Replacing the state leaves the history with one entry, so back has nowhere to go within the
    // page.
    engine(*replaced).replaceState(pushed);
    runFor(1);
    EXPECT_FALSE(replaced->webView()->canGoBack());
    tapBack(*replaced);
    EXPECT_EQ(nav->topViewController(), nav->viewControllers().front()) << "a replaced state is no step back";
}

TEST_F(WebVCTest, LoadsOnlyWebAndPackageAddresses) {
    // The resource folder; the package address names a file inside it, and the outside address
    // steps one folder above it.
    const std::string root = base::Bundle::main().resourcePath().string();
    const std::string package = "file://" + (base::Bundle::main().resourcePath() / "Info.plist").string();
    const std::string outside =
        "file://" + (base::Bundle::main().resourcePath() / ".." / "README.md").string();
    struct Case {
        std::string address;
        bool loads;
    };
    const Case cases[] = {
        {kFirst, true},           {"http://pages.test/a", true}, {package, true},
        {outside, false},         {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
        {"tovika://open", false}, {"not an address", false},     {"", false},
        // Read as another file by the browser than by a plain path check.
        {"file://" + root + "/%2e%2e/%2e%2e/%2e%2e/%2e%2e/%2e%2e/%2e%2e/etc/passwd", false},
        {"file://" + root + "/..\\..\\..\\..\\..\\..\\etc/passwd", false},
        {"file:///etc/passwd?/../.." + root + "/Info.plist", false},
        {"file:///etc/passwd#/../.." + root + "/Info.plist", false},
        {"file://elsewhere" + root + "/Info.plist", false},
    };
    // Every address has a page, so only the screen's check can keep one from loading.
    for (const Case& c : cases) {
        // kFirst already has its own page from SetUp.
        if (c.address != kFirst) site->addPage(c.address, {.title = "别的页"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(tvk::isLoadableWebAddress(c.address), c.loads);
        auto page = push(std::make_shared<WebVC>("标题", c.address));
        // A refused address never reaches the engine, so its history stays empty.
        EXPECT_EQ(engine(*page).history().empty(), !c.loads);
        // A refused address keeps the caller's title; a loaded one takes its page's title, and
        // only kFirst has a title of its own.
        EXPECT_EQ(page->title(), !c.loads ? "标题" : c.address == kFirst ? "第一页" : "别的页");
        // Each case starts from the root screen alone.
        nav->popToRootViewController(false);
    }
}

TEST_F(WebVCTest, HTMLModeLoadsTheMarkupWithoutABase) {
    // withContent takes markup in place of an address; the title comes from the markup's title
    // element.
    auto page = push(WebVC::withContent("说明", "<title>页面标题</title><p>正文</p>"));
    ASSERT_EQ(engine(*page).loadedHTML().size(), 1u);
    EXPECT_EQ(page->title(), "页面标题");
}

}  // namespace
