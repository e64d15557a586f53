/*
 * Tests the article screen ArticleDetailVC against a scripted web engine and a fake server
 * provided by ArticleScreenFixture. addPage registers a page that answers the article-id script
 * and each font-size script. open builds the screen from an article and shows it. engine() exposes
 * the scripted engine so tests can read evaluated scripts, history and the current URL. Time is
 * advanced with runFor and waitFor, and the tests cover the loading placeholder, the font panel,
 * favourite and report requests, retry after failed loads, back navigation, link policy,
 * retargeting of the share record, and the guide.
 */
#include <gtest/gtest.h>

#include "articles/screens/ArticleDetailVC.h"
#include "articles/screens/ArticlePageScripts.h"
#include "articles/screens/GuideView.h"
#include "platform/base/Bundle.h"
#include "platform/ui/ActionSheet.h"
#include "platform/web/ScriptedEngine.h"
#include "shell/MGlobal.h"
#include "tests/articles/screens/ArticleScreenFixture.h"
#include "tests/support/Session.h"
#include "widgets/HubHelper.h"
#include "widgets/MXPopover.h"
#include "widgets/NavigationHooks.h"

namespace tvk {
namespace {

using namespace articletest;

// Reports go to this path, which needs no login; favourites use the fixture's kOperatePath.
constexpr const char* kOperateLoggedOutPath = "article/operate";
// Fetches one article by id; instanceWithArticleId uses it, as does the lookup of a record that is
// not stored.
constexpr const char* kArticlePath = "article/getArticle";

class ArticleDetailVCTest : public ArticleScreenFixture {
  protected:
    void SetUp() override { ArticleScreenFixture::SetUp(); }

    // The article's page as the screen opens it, reporting the article id.
    void addPage(const PBArticle& a, base::Value reportedId, base::TimeInterval loadTime = 0.2) {
        // The same page is registered under the marked app-show address and under the plain URL,
        // so both the first load and a retry or link find it. Each of the three sizes gets an
        // empty answer, so any size change succeeds. The default load time of 0.2 s keeps the
        // placeholder visible right after open; one runFor(1) clears it.
        web::ScriptedPage page;
        page.title = a.title();
        page.loadTime = loadTime;
        page.scripts[kArticleIdScript] = web::ScriptResult::of(std::move(reportedId));
        for (const char* size : {"ff12", "ff14", "ff16"}) {
            page.scripts[changeFontSizeScript(size)] = web::ScriptResult::of(base::Value());
        }
        site->addPage(MArticle::articleAppShowURLWithURL(a.url()), page);
        site->addPage(a.url(), page);
    }
    std::shared_ptr<ArticleDetailVC> open(const PBArticle& a) {
        page = std::make_shared<ArticleDetailVC>(a);
        show(page);
        return page;
    }
    // A reference dynamic_cast throws std::bad_cast if the view is not using the scripted engine.
    web::ScriptedEngine& engine() { return dynamic_cast<web::ScriptedEngine&>(page->webView()->engine()); }
    bool evaluated(const std::string& script) {
        auto& all = engine().evaluatedScripts();
        // The match is on the whole script text, so a script differing by one character counts as
        // not sent.
        return std::find(all.begin(), all.end(), script) != all.end();
    }
    // The placeholder counts as shown only while the loading view exists and sits in a superview.
    bool placeholderShown() { return page->loadingView() && page->loadingView()->superview(); }

    std::shared_ptr<ArticleDetailVC> page;
};

TEST_F(ArticleDetailVCTest, LoadsWithThePlaceholderThenAppliesTheSizeAndReadsTheArticle) {
    PBArticle a = article(1);
    addPage(a, base::Value("1"));
    open(a);
    EXPECT_EQ(page->title(), a.title());
    // The screen opens the marked address, which is the plain URL plus "?from=appshow".
    EXPECT_EQ(page->urlString(), a.url() + "?from=appshow");
    ASSERT_TRUE(placeholderShown());
    EXPECT_TRUE(page->loadingView()->imageView()->isAnimating());
    EXPECT_TRUE(page->loadingView()->tipsLabel()->isHidden());
    ASSERT_TRUE(page->sharBar());
    EXPECT_EQ(page->sharBar()->numLabel()->text(), "11");
    EXPECT_EQ(page->webView()->scrollView().contentInset(), (gfx::EdgeInsets{64, 0, 50, 0}));
    EXPECT_EQ(page->keepButton()->tag(), 3);
    EXPECT_TRUE(page->sharBar()->enableFavoriteButton());

    // One second is enough for the 0.2-s load, after which the size script and the id script have
    // run.
    runFor(1);
    EXPECT_FALSE(placeholderShown());
    // With nothing stored, size ff14 is applied through the element "btnmiddl".
    EXPECT_TRUE(evaluated(R"(changeFrontSize(document.getElementById("btnmiddl"), 'ff14'))"));
    EXPECT_TRUE(evaluated(kArticleIdScript));
    EXPECT_EQ(page->shardItem()->aid(), 1);
    EXPECT_FALSE(MArticle::didReadArticle(1)) << "the same article changes nothing";
    screenshot("articles-page");
}

TEST_F(ArticleDetailVCTest, TheReadingPanelStoresAndAppliesANewSizeOnly) {
    PBArticle a = article(1);
    addPage(a, base::Value("1"));
    open(a);
    runFor(1);
    // The fourth button of the share bar opens the reading panel.
    ASSERT_TRUE(driver().tap(page->sharBar()->buttons()[3].get()));
    runFor(1);
    auto panel = page->fontView();
    ASSERT_TRUE(panel);
    // Index 1 matches the ff14 in use; selecting index 2 below gives ff16.
    EXPECT_EQ(panel->fontSwitch()->selectedSegmentIndex(), 1);
    EXPECT_EQ(panel->brightnessSlider()->value(), ui::Screen::main().brightness());
    screenshot("articles-font-panel");

    // The slider sets the screen's brightness at once; nothing is stored.
    panel->brightnessSlider()->setValue(0.8);
    panel->brightnessSlider()->sendActionsForControlEvents(ui::ControlEventValueChanged);
    EXPECT_DOUBLE_EQ(ui::Screen::main().brightness(), 0.8);

    panel->fontSwitch()->setSelectedSegmentIndex(2);
    ASSERT_TRUE(driver().tap(panel->doneButton()));
    // Dropping the test's own reference lets the check below show that the screen let go of the
    // panel.
    panel.reset();
    runFor(1);
    EXPECT_EQ(MArticleMemCache::sharedInstance()->detailArticleFontSize(), "ff16");
    EXPECT_TRUE(evaluated(R"(changeFrontSize(document.getElementById("btnbig"), 'ff16'))"));
    EXPECT_FALSE(page->fontView()) << "the panel is gone";

    // Done with the same size sends nothing.
    const size_t scripts = engine().evaluatedScripts().size();
    page->showFontView();
    runFor(1);
    ASSERT_TRUE(page->fontView());
    driver().tap(page->fontView()->doneButton());
    runFor(1);
    EXPECT_EQ(engine().evaluatedScripts().size(), scripts);
}

TEST_F(ArticleDetailVCTest, FavouriteNeedsALoginAndHappensOnce) {
    PBArticle a = article(1);
    addPage(a, base::Value("1"));
    open(a);
    runFor(1);
    // Logged out, the favourite stops at the hub message and sends no request.
    page->operateArticle(ArticleOperateFavorite);
    EXPECT_EQ(hubText(), "登录后可收藏文章");
    EXPECT_EQ(requests(kOperatePath), 0u);

    testsupport::logIn(7, "token");
    server.answer(kOperatePath, testsupport::envelopeWith(1, ""));
    // The information goes by itself.
    runFor(5);
    ASSERT_FALSE(HubHelper::visibleHub());
    ASSERT_TRUE(driver().tap(page->keepButton()));
    waitFor([&] { return hubText() == "文章收藏成功!"; });
    auto sent = lastRequest<PBUserOperateArticleParams>(kOperatePath);
    EXPECT_EQ(sent.aid(), 1);
    // Operate code 1 marks a favourite; the report below sends 3.
    EXPECT_EQ(sent.operate(), 1);
    EXPECT_FALSE(page->sharBar()->enableFavoriteButton());
    // A successful favourite switches the keep button to the "c4" image.
    EXPECT_EQ(page->keepButton()->currentImage()->name(), ui::Image::imageNamed("c4")->name());

    const size_t sentBefore = requests(kOperatePath);
    // The second favourite is answered on the device with a different hub message, and no request
    // is sent.
    page->operateArticle(ArticleOperateFavorite);
    EXPECT_EQ(hubText(), "您已收藏过此文章");
    runFor(1);
    EXPECT_EQ(requests(kOperatePath), sentBefore);
}

TEST_F(ArticleDetailVCTest, ReportingNeedsNoLoginAndAFailureShowsItsReason) {
    PBArticle a = article(1);
    addPage(a, base::Value("1"));
    open(a);
    runFor(1);
    server.answer(kOperateLoggedOutPath, testsupport::envelopeWith(1, ""));
    page->showReportSheet();
    auto sheet = ui::ActionSheet::topSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->buttonTitles(), (std::vector<std::string>{"举报此文章", "取消"}));
    ASSERT_TRUE(sheet->tapButton("举报此文章"));
    waitFor([&] { return hubText() == "感谢您的举报，我们将会在24小时内处理完成。"; });
    auto sent = lastRequest<PBOperateArticleParams>(kOperateLoggedOutPath);
    EXPECT_EQ(sent.aid(), 1);
    EXPECT_EQ(sent.operate(), 3);

    // Each case from refusalAndLostConnection pairs a server reply with the text it must show;
    // both a refusal and a lost connection must end in an error-style hub.
    for (const auto& f : refusalAndLostConnection("举报太频繁")) {
        SCOPED_TRACE(f.what);
        server.answer(kOperateLoggedOutPath, f.reply);
        page->operateArticle(ArticleOperateReport);
        waitFor([&] { return hubText() == f.shown; });
        EXPECT_EQ(HubHelper::visibleHub()->style(), HubStyle::Error);
    }
}

TEST_F(ArticleDetailVCTest, AFailedLoadShowsTheRetryWhichLoadsThePlainAddress) {
    PBArticle a = article(1);
    web::ScriptedPage broken;
    broken.failure = base::Error::make("NSURLErrorDomain", -1004, "未能连接到服务器");
    // Only the marked address is registered, so the first load fails; the plain address is added
    // just before the retry.
    site->addPage(MArticle::articleAppShowURLWithURL(a.url()), broken);
    open(a);
    runFor(1);
    ASSERT_TRUE(placeholderShown());
    EXPECT_FALSE(page->loadingView()->tipsLabel()->isHidden());
    EXPECT_FALSE(page->loadingView()->imageView()->isAnimating());
    EXPECT_EQ(page->view()->subviews().back(), page->loadingView()) << "in front";
    screenshot("articles-page-failed");

    addPage(a, base::Value("1"));
    // Tapping the loading view is the retry: the tips hide and the view moves behind the page at
    // once, before the load ends.
    ASSERT_TRUE(driver().tap(page->loadingView().get()));
    EXPECT_TRUE(page->loadingView()->tipsLabel()->isHidden());
    EXPECT_EQ(page->view()->subviews().front(), page->loadingView()) << "sent to the back";
    runFor(1);
    // The retry loads the plain URL, not the marked one it first tried.
    EXPECT_EQ(engine().currentURL(), a.url());
    EXPECT_FALSE(placeholderShown());
}

// Whatever failed, the retry loads the article's plain address; a failed load left no step in the
// history, so back walks what was shown: it leaves at once when nothing was, and otherwise goes back to
// the article shown before the failed link, with the close item until it is there.
TEST_F(ArticleDetailVCTest, AfterARetryBackWalksOnlyWhatWasShown) {
    const PBArticle a = article(1);
    const PBArticle other = article(2);
    const std::string marked = MArticle::articleAppShowURLWithURL(a.url());
    web::ScriptedPage broken;
    broken.failure = base::Error::make("NSURLErrorDomain", -1004, "未能连接到服务器");
    struct Case {
        const char* name;
        bool firstLoadFails;  // else a link to another article in the page fails
        std::vector<std::string> history;
    };
    // The pushed page's back item.
    installNavigationHooks();
    // In the first case the marked address and the link target are both broken; in the second the
    // article loads and only the followed link fails. The expected history holds only what loaded:
    // the plain URL, preceded in the second case by the marked address.
    for (const Case& c : {Case{"the article's own load", true, {a.url()}},
                          Case{"a link in the page", false, {marked, a.url()}}}) {
        SCOPED_TRACE(c.name);
        addPage(a, base::Value("1"));
        site->addPage(other.url(), broken);
        if (c.firstLoadFails) site->addPage(marked, broken);
        // A plain root controller under the pushed page gives back somewhere to go.
        show(std::make_shared<ui::ViewController>());
        page = std::make_shared<ArticleDetailVC>(a);
        navigation->pushViewController(page, false);
        runFor(1);
        if (!c.firstLoadFails) {
            engine().followLink(other.url());
            runFor(1);
        }
        ASSERT_FALSE(page->loadingView()->tipsLabel()->isHidden()) << "the retry shows";
        ASSERT_TRUE(driver().tap(page->loadingView().get()));
        runFor(1);
        ASSERT_FALSE(placeholderShown());
        EXPECT_EQ(engine().currentURL(), a.url()) << "without the marker";
        EXPECT_EQ(engine().history(), c.history);
        auto& items = page->navigationItem();
        ASSERT_TRUE(items.leftBarButtonItem());
        if (!c.firstLoadFails) {
            EXPECT_EQ(items.leftBarButtonItems().size(), 2u) << "history to walk: the close item shows";
            EXPECT_EQ(items.leftBarButtonItems().back(), page->closeButtonItem());
            // The left item is back: while the web view has history it steps back there instead of
            // popping the screen.
            items.leftBarButtonItem()->tap();
            runFor(1);
            EXPECT_EQ(navigation->topViewController(), page) << "back walks the page's history";
            EXPECT_EQ(engine().currentURL(), marked) << "the article shown before the failed link";
        }
        EXPECT_EQ(items.leftBarButtonItems().size(), 1u) << "at the first page: no close item";

        items.leftBarButtonItem()->tap();
        runFor(1);
        EXPECT_NE(navigation->topViewController(), page) << "back from the first page leaves";
    }
}

TEST_F(ArticleDetailVCTest, AnAddressThatWillNotLoadShowsTheRetryAtOnceAndTheRetryLoadsNothing) {
    // An empty, a relative and an ftp address never start a load, so the retry shows at once,
    // tapping it still fails, and the engine's URL stays empty.
    for (const char* address : {"", "articles/1.html", "ftp://127.0.0.1/1.html"}) {
        SCOPED_TRACE(address);
        PBArticle a = article(1);
        a.set_url(address);
        open(a);
        ASSERT_TRUE(placeholderShown());
        EXPECT_FALSE(page->loadingView()->tipsLabel()->isHidden());
        EXPECT_EQ(page->view()->subviews().back(), page->loadingView()) << "in front";
        ASSERT_TRUE(driver().tap(page->loadingView().get()));
        runFor(1);
        EXPECT_FALSE(page->loadingView()->tipsLabel()->isHidden());
        EXPECT_EQ(engine().currentURL(), "");
    }
}

TEST_F(ArticleDetailVCTest, SharingToMomentsShowsTheShareSheetWhoseCancelGivesThePageBack) {
    testsupport::logIn(7, "token");
    servePictures();
    PBArticle a = article(1);
    web::ScriptedPage tall;
    tall.title = a.title();
    // A content height of 3000 makes the page scrollable, which the final drag needs.
    tall.contentSize = {375, 3000};
    tall.scripts[kArticleIdScript] = web::ScriptResult::of(base::Value("1"));
    for (const char* size : {"ff12", "ff14", "ff16"})
        tall.scripts[changeFontSizeScript(size)] = web::ScriptResult::of(base::Value());
    site->addPage(MArticle::articleAppShowURLWithURL(a.url()), tall);
    open(a);
    runFor(1);

    ui::Button* moments = nullptr;
    for (auto& button : page->sharBar()->buttons()) {
        // The button tagged 1 is the one shared to Moments.
        if (button->tag() == 1) moments = button.get();
    }
    ASSERT_TRUE(moments);
    ASSERT_TRUE(driver().tap(moments));
    // The share sheet is found by its cancel button; the extra second lets it finish appearing
    // before the screenshot.
    waitFor([&] { return driver().findByText("取消") != nullptr; });
    runFor(1);
    EXPECT_TRUE(driver().findByText("在浏览器中打开"));
    screenshot("articles-page-share-sheet");

    ASSERT_TRUE(driver().tap(driver().findByText("取消")));
    runFor(1);
    EXPECT_FALSE(page->presentedViewController());
    auto& scroll = page->webView()->scrollView();
    const double before = scroll.contentOffset().y;
    // An upward drag of 300 points must move the content by more than 100 once the sheet is gone.
    driver().drag({187, 500}, {187, 200});
    runFor(1);
    EXPECT_GT(scroll.contentOffset().y, before + 100) << "the page scrolls again";
}

TEST_F(ArticleDetailVCTest, ALinkToAnotherArticleRetargetsTheShareRecord) {
    PBArticle first = article(1);
    PBArticle second = article(2);
    addPage(first, base::Value("1"));
    addPage(second, base::Value("2"));
    // Marking article 2 as a favourite in the cache is what disables the favourite button after
    // the link.
    MArticleMemCache::sharedInstance()->addOrRemove(true, {2});
    // The second article's record is stored.
    bool saved = false;
    // Saving article 2's record first means the retarget reads the stored record rather than
    // fetching one.
    ShareArticleItem::save({ShareArticleItem::itemWithArticle(second)}, {}, [&] { saved = true; });
    waitFor([&] { return saved; });
    open(first);
    runFor(1);

    engine().followLink(second.url());
    runFor(1);
    EXPECT_EQ(page->shardItem()->aid(), 2);
    EXPECT_EQ(page->shardItem()->title(), second.title()) << "the stored record";
    EXPECT_TRUE(MArticle::didReadArticle(2));
    EXPECT_FALSE(page->sharBar()->enableFavoriteButton()) << "already a favourite";
    EXPECT_EQ(page->article().id_p(), 1) << "the first article stays";
}

TEST_F(ArticleDetailVCTest, OnlyAPositiveWholeIdRetargetsAndALateRecordIsDropped) {
    PBArticle first = article(1);
    // Each page reports an id that must not retarget: zero, text, and no value.
    for (auto [url, id] : std::vector<std::pair<std::string, base::Value>>{
             {"/zero", base::Value("0")}, {"/text", base::Value("abc")}, {"/none", base::Value()}}) {
        web::ScriptedPage other;
        other.scripts[kArticleIdScript] = web::ScriptResult::of(id);
        // The leading slash is dropped because the base URL already ends in one.
        site->addPage(server.baseUrl() + url.substr(1), other);
    }
    addPage(first, base::Value("1"));
    open(first);
    runFor(1);
    for (const char* path : {"zero", "text", "none"}) {
        engine().followLink(server.baseUrl() + path);
        runFor(1);
        EXPECT_EQ(page->shardItem()->aid(), 1) << path;
    }

    // Article 5 is not stored: its record is fetched; meanwhile the page moves on to article 6.
    PBArticle fifth = article(5);
    PBArticle sixth = article(6);
    addPage(fifth, base::Value("5"));
    addPage(sixth, base::Value("6"));
    // held() keeps article 5's answer back until releaseAll, so that fetch is still pending when
    // the page moves on to article 6.
    server.answer(kArticlePath, testsupport::envelopeWith(1, "", fifth.SerializePartialAsString()).held());
    engine().followLink(fifth.url());
    runFor(1);
    // Proceeds only once the request for article 5 is actually waiting at the server.
    waitFor([&] { return server.heldCount(kArticlePath) == 1; });
    server.answer(kArticlePath, testsupport::envelopeWith(1, "", sixth.SerializePartialAsString()));
    engine().followLink(sixth.url());
    runFor(1);
    // The title appears once article 6's fetched record has been taken in.
    waitFor([&] { return page->shardItem()->title().has_value(); });
    EXPECT_EQ(page->shardItem()->aid(), 6);
    server.releaseAll();
    waitFor([&] { return server.heldCount(kArticlePath) == 0; });
    // Waits until both fetched records are stored, so article 5's late answer has been handled
    // before the check.
    runUntil([&] { return ShareArticleItem::count() >= 2; });
    runFor(1);
    EXPECT_EQ(page->shardItem()->aid(), 6) << "the late record of article 5 replaces nothing";
    EXPECT_EQ(page->shardItem()->title(), sixth.title());
}

TEST_F(ArticleDetailVCTest, OnlyWebAddressesAndPackageFilesMayOpen) {
    PBArticle a = article(1);
    addPage(a, base::Value("1"));
    open(a);
    runFor(1);
    const std::string packageFile =
        "file://" + (base::Bundle::main().resourcePath() / "license.html").string();
    struct Case {
        std::string url;
        web::NavigationPolicy policy;
    };
    const Case cases[] = {
        {"http://127.0.0.1/a.html", web::NavigationPolicy::Allow},
        {"https://example.invalid/b", web::NavigationPolicy::Allow},
        {packageFile, web::NavigationPolicy::Allow},
        {"file:///etc/passwd", web::NavigationPolicy::Cancel},
        {"tel:10086", web::NavigationPolicy::Cancel},
        {"weixin://dl/moments", web::NavigationPolicy::Cancel},
        {"javascript:alert(1)", web::NavigationPolicy::Cancel},
    };
    for (const auto& c : cases) {
        std::optional<web::NavigationPolicy> decided;
        // The policy method is called directly with a link activation; the decision comes through
        // the callback, and if it never came the optional would stay empty and fail the
        // comparison.
        page->decidePolicyForNavigationAction(*page->webView(), {c.url, web::NavigationType::LinkActivated},
                                              [&](web::NavigationPolicy p) { decided = p; });
        EXPECT_EQ(decided, c.policy) << c.url;
    }
}

TEST_F(ArticleDetailVCTest, TheArticleGuideShowsOnceAndAPageByIdOpensOnlyForAnArticle) {
    // Clearing the shown flag makes the guide appear on this open and then be recorded as shown.
    MGlobal::setGuideShowOrNot(false, GuideTypeArticle);
    PBArticle a = article(1);
    addPage(a, base::Value("1"));
    open(a);
    // The guide is found in the window by GuideView::kTag and must be the article guide.
    EXPECT_TRUE(dynamic_cast<ArticleGuideView*>(window().viewWithTag(GuideView::kTag)));
    EXPECT_TRUE(MGlobal::didShowGuideOrNotWithType(GuideTypeArticle));
    screenshot("articles-page-guide");

    server.answer(kArticlePath, testsupport::envelopeWith(1, "", a.SerializePartialAsString()));
    std::optional<std::shared_ptr<ArticleDetailVC>> made;
    // instanceWithArticleId shows a hub while it fetches, then passes the screen, or null when the
    // server answers with a failure code such as -1.
    ArticleDetailVC::instanceWithArticleId(1, [&](auto screen) { made = screen; });
    EXPECT_TRUE(HubHelper::visibleHub());
    waitFor([&] { return made.has_value(); });
    ASSERT_TRUE(*made);
    EXPECT_EQ((*made)->article().id_p(), 1);

    server.answer(kArticlePath, testsupport::envelopeWith(-1, "文章不存在"));
    made.reset();
    ArticleDetailVC::instanceWithArticleId(9, [&](auto screen) { made = screen; });
    waitFor([&] { return made.has_value(); });
    EXPECT_FALSE(*made);
}

}  // namespace
}  // namespace tvk
