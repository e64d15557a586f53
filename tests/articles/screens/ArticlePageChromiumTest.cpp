#include <gtest/gtest.h>

#include <cstdlib>

#include "articles/MArticle.h"
#include "articles/MArticleMemCache.h"
#include "articles/screens/ArticleDetailVC.h"
#include "platform/net/Reachability.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/web/ChromiumBrowser.h"
#include "platform/web/ChromiumEngine.h"
#include "shell/MGlobal.h"
#include "tests/support/Outcome.h"
#include "tests/support/TestServer.h"
#include "tests/widgets/PopupWindowFixture.h"
#include "tools/sample_server/SampleServer.h"
#include "widgets/NavigationHooks.h"

namespace tvk {
namespace {

// Real page loads take real time; this bounds each wait.
constexpr double kWait = 20;
// An article of the sample content.
constexpr int32_t kFirst = 101;

// The article page in headless Chromium over a page of the sample server on 127.0.0.1.
class ArticlePageChromiumTest : public testsupport::PopupWindowFixture {
  protected:
    void SetUp() override {
        // GTEST_SKIP here returns before a server exists, which is how TearDown knows there is
        // nothing to undo.
        if (!web::ChromiumBrowser::isInstalled()) GTEST_SKIP() << "no Chromium";
        PopupWindowFixture::SetUp();
        server = std::make_unique<sample::SampleServer>(TOVIKA_SAMPLE_CONTENT_DIR);
        server->start();
        if (const char* previous = std::getenv("TOVIKA_API_BASE_URL")) previousBase = previous;
        ::setenv("TOVIKA_API_BASE_URL", server->baseUrl().c_str(), 1);
        web::setEngineFactory([] { return std::make_unique<web::ChromiumEngine>(); });
        // Passing true records the guide as shown; the scripted tests pass false to make it
        // appear.
        MGlobal::setGuideShowOrNot(true, GuideTypeArticle);
    }
    void TearDown() override {
        if (!server) return;
        // The screen and the window's root are released before the fixture's own teardown and
        // before the server stops.
        page.reset();
        window().setRootViewController(nullptr);
        PopupWindowFixture::TearDown();
        server.reset();
        if (previousBase) {
            ::setenv("TOVIKA_API_BASE_URL", previousBase->c_str(), 1);
        } else {
            ::unsetenv("TOVIKA_API_BASE_URL");
        }
    }

    std::optional<base::Value> evaluate(const std::string& script) {
        std::optional<base::Value> value;
        bool answered = false;
        // A missing result stays nullopt; the callback's second argument is ignored.
        page->webView()->evaluateJavaScript(script, [&](std::optional<base::Value> v, auto) {
            value = std::move(v);
            answered = true;
        });
        EXPECT_TRUE(runUntil([&] { return answered; }, kWait)) << script;
        return value;
    }
    std::string text(const std::string& script) {
        auto value = evaluate(script);
        // Anything but a string, including a failed script, gives "".
        return value && value->text() ? *value->text() : "";
    }

    std::unique_ptr<sample::SampleServer> server;
    std::optional<std::string> previousBase;
    // Reachability is forced to true for as long as the fixture lives.
    net::ScopedReachabilityOverride reachable{true};
    std::shared_ptr<ArticleDetailVC> page;
};

TEST_F(ArticlePageChromiumTest, AppliesTheStoredSizeAndFollowsALinkToAnotherArticle) {
    auto model = std::make_shared<MArticle>();
    testsupport::Outcome<std::shared_ptr<const PBArticle>> fetched;
    // The article is fetched through the model from the sample server set in SetUp.
    model->getArticleWithId(kFirst, fetched.catcher());
    ASSERT_TRUE(runUntil([&] { return fetched.calls > 0; }, kWait));
    ASSERT_TRUE(fetched.result) << "the sample server's first article";

    // The size is stored before the screen opens, so the page must receive ff16 from the app.
    MArticleMemCache::sharedInstance()->setDetailArticleFontSize("ff16");
    page = std::make_shared<ArticleDetailVC>(*fetched.result);
    window().setRootViewController(ui::NavigationController::make(page));
    window().layoutIfNeeded();
    ASSERT_TRUE(runUntil([&] { return !page->loadingView()->superview(); }, kWait)) << "the page loads";

    // The page applied the size the app sent, and says which article it shows.
    ASSERT_TRUE(runUntil([&] { return text("document.body.className") == "ff16"; }, kWait));
    EXPECT_EQ(text("document.getElementById('btnbig').className"), "on");
    EXPECT_EQ(text("document.getElementById('aid').value"), std::to_string(kFirst));
    EXPECT_EQ(page->title(), fetched.result->title());
    EXPECT_EQ(page->shardItem()->aid(), kFirst);
    // Waits for a painted page so the screenshot is not blank, and takes it at scale 2 before
    // restoring scale 1.
    runUntil([&] { return !page->webView()->pagePicture().isNull(); }, kWait);
    ui::Screen::main().setScale(2);
    ui::writeScreenshot(window(), "articles-page-chromium");
    ui::Screen::main().setScale(1);

    // A link inside the page to a related article: the page now shares that one.
    const std::string target = text("document.querySelector('ul.related a').href");
    ASSERT_FALSE(target.empty());
    // The trailing "true" gives the script a value, so evaluate gets an answer.
    evaluate("document.querySelector('ul.related a').click(); true");
    ASSERT_TRUE(runUntil([&] { return page->shardItem()->aid() != kFirst; }, kWait));
    const int32_t other = page->shardItem()->aid();
    // The link has the form base + "article/<id>.html", for example "article/102.html" for id 102.
    EXPECT_EQ(target, server->baseUrl() + "article/" + std::to_string(other) + ".html");
    EXPECT_TRUE(MArticle::didReadArticle(other));
    EXPECT_EQ(text("document.body.className"), "ff16") << "the size follows to the next page";
    EXPECT_EQ(page->article().id_p(), kFirst);
}

// In the real engine, whatever failed, the retry loads the article's plain address; a failed load leaves
// no step of its own in the page's history, so back leaves at once when the article's own load failed,
// and goes back to the article shown before a failed link.
TEST_F(ArticlePageChromiumTest, AfterARetryBackWalksOnlyWhatWasShown) {
    struct Case {
        const char* name;
        bool firstLoadFails;  // else a link out of the loaded article fails
    };
    // The pushed page's back item.
    installNavigationHooks();
    for (const Case c : {Case{"the article's own load", true}, Case{"a link in the page", false}}) {
        SCOPED_TRACE(c.name);
        // The article's own server, answering only once the retry is due when its first load is to fail.
        auto closed = std::make_unique<testsupport::ClosedPort>();
        const int port = closed->port();
        std::unique_ptr<sample::SampleServer> own;
        if (!c.firstLoadFails) {
            closed.reset();
            own = std::make_unique<sample::SampleServer>(TOVIKA_SAMPLE_CONTENT_DIR, port);
            own->start();
        }
        PBArticle a;
        a.set_id_p(kFirst);
        a.set_title("文章");
        a.set_url("http://127.0.0.1:" + std::to_string(port) + "/article/" + std::to_string(kFirst) +
                  ".html");
        auto navigation = ui::NavigationController::make(std::make_shared<ui::ViewController>());
        window().setRootViewController(navigation);
        page = std::make_shared<ArticleDetailVC>(a);
        navigation->pushViewController(page, false);
        window().layoutIfNeeded();
        const auto failed = [&] {
            return page->loadingView()->superview() && !page->loadingView()->tipsLabel()->isHidden();
        };
        if (c.firstLoadFails) {
            ASSERT_TRUE(runUntil(failed, kWait)) << "nothing listens yet";
            closed.reset();
            own = std::make_unique<sample::SampleServer>(TOVIKA_SAMPLE_CONTENT_DIR, port);
            own->start();
        } else {
            ASSERT_TRUE(runUntil([&] { return !page->loadingView()->superview(); }, kWait))
                << "the page loads";
            testsupport::ClosedPort nowhere;
            // A second closed port makes the followed link fail after the article has loaded.
            evaluate("location.href = '" + nowhere.baseUrl() + "gone.html'; true");
            ASSERT_TRUE(runUntil(failed, kWait)) << "the link fails";
        }

        // Calling the touched block directly does what tapping the loading view does.
        ASSERT_TRUE(page->loadingView()->touchedBlock);
        page->loadingView()->touchedBlock();
        ASSERT_TRUE(runUntil([&] { return !page->loadingView()->superview(); }, kWait)) << "the retry loads";
        EXPECT_EQ(page->webView()->URL(), a.url()) << "without the marker";

        auto& items = page->navigationItem();
        ASSERT_TRUE(items.leftBarButtonItem());
        if (!c.firstLoadFails) {
            EXPECT_EQ(items.leftBarButtonItems().size(), 2u) << "history to walk: the close item shows";
            const std::string before = page->webView()->URL();
            items.leftBarButtonItem()->tap();
            ASSERT_TRUE(runUntil(
                [&] { return page->webView()->URL() != before && !page->webView()->isLoading(); }, kWait))
                << "back walks the page's history";
            EXPECT_EQ(navigation->topViewController(), page);
            // urlString is the marked address the screen first opened, and back returns to it.
            EXPECT_EQ(page->webView()->URL(), page->urlString())
                << "the article shown before the failed link";
        }
        EXPECT_EQ(items.leftBarButtonItems().size(), 1u) << "at the first page: no close item";
        items.leftBarButtonItem()->tap();
        runFor(1);
        EXPECT_NE(navigation->topViewController(), page) << "back from the first page leaves";
        // Each case starts from a fresh screen and window root.
        page.reset();
        window().setRootViewController(nullptr);
    }
}

}  // namespace
}  // namespace tvk
