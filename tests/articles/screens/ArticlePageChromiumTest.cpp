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
#include "tests/widgets/PopupWindowFixture.h"
#include "tools/sample_server/SampleServer.h"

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
        if (!web::ChromiumBrowser::isInstalled()) GTEST_SKIP() << "no Chromium";
        PopupWindowFixture::SetUp();
        server = std::make_unique<sample::SampleServer>(TOVIKA_SAMPLE_CONTENT_DIR);
        server->start();
        if (const char* previous = std::getenv("TOVIKA_API_BASE_URL")) previousBase = previous;
        ::setenv("TOVIKA_API_BASE_URL", server->baseUrl().c_str(), 1);
        web::setEngineFactory([] { return std::make_unique<web::ChromiumEngine>(); });
        MGlobal::setGuideShowOrNot(true, GuideTypeArticle);
    }
    void TearDown() override {
        if (!server) return;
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
        page->webView()->evaluateJavaScript(script, [&](std::optional<base::Value> v, auto) {
            value = std::move(v);
            answered = true;
        });
        EXPECT_TRUE(runUntil([&] { return answered; }, kWait)) << script;
        return value;
    }
    std::string text(const std::string& script) {
        auto value = evaluate(script);
        return value && value->text() ? *value->text() : "";
    }

    std::unique_ptr<sample::SampleServer> server;
    std::optional<std::string> previousBase;
    net::ScopedReachabilityOverride reachable{true};
    std::shared_ptr<ArticleDetailVC> page;
};

TEST_F(ArticlePageChromiumTest, AppliesTheStoredSizeAndFollowsALinkToAnotherArticle) {
    auto model = std::make_shared<MArticle>();
    testsupport::Outcome<std::shared_ptr<const PBArticle>> fetched;
    model->getArticleWithId(kFirst, fetched.catcher());
    ASSERT_TRUE(runUntil([&] { return fetched.calls > 0; }, kWait));
    ASSERT_TRUE(fetched.result) << "the sample server's first article";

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
    runUntil([&] { return !page->webView()->pagePicture().isNull(); }, kWait);
    ui::Screen::main().setScale(2);
    ui::writeScreenshot(window(), "articles-page-chromium");
    ui::Screen::main().setScale(1);

    // A link inside the page to a related article: the page now shares that one.
    const std::string target = text("document.querySelector('ul.related a').href");
    ASSERT_FALSE(target.empty());
    evaluate("document.querySelector('ul.related a').click(); true");
    ASSERT_TRUE(runUntil([&] { return page->shardItem()->aid() != kFirst; }, kWait));
    const int32_t other = page->shardItem()->aid();
    EXPECT_EQ(target, server->baseUrl() + "article/" + std::to_string(other) + ".html");
    EXPECT_TRUE(MArticle::didReadArticle(other));
    EXPECT_EQ(text("document.body.className"), "ff16") << "the size follows to the next page";
    EXPECT_EQ(page->article().id_p(), kFirst);
}

}  // namespace
}  // namespace tvk
