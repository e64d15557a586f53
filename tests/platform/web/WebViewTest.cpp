/*
 * Checks what a web view reports to its navigation delegate, when it reports it, and what it
 * draws, with a scripted engine serving the pages. Before each test the fixture fills a
 * ScriptedSite with three pages, installs it as the engine and makes a view with a Recorder as its
 * delegate. Tests act on the view or on the engine (following links, reading history, tapping) and
 * then run the loop, because callbacks and script answers arrive only then. Policy answers go
 * through Recorder, which either answers at once or keeps the decision for the test to give.
 * Rendering tests take snapshots of the view or a window and check pixels at points worked out
 * from insets, frames and scroll offsets.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Image.h"
#include "platform/net/URLError.h"
#include "platform/ui/Driver.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "platform/web/ScriptedEngine.h"
#include "platform/web/WebView.h"
#include "tests/support/TestEnvironment.h"

namespace {

using web::NavigationPolicy;
using web::NavigationType;

// Records what the web view tells its delegate, and answers the policy questions as told.
struct Recorder : web::WebViewNavigationDelegate {
    // Each delegate callback appends one word: "start", "fail", or "finish" followed by the view's
    // URL at that moment, so tests can compare whole sequences.
    std::vector<std::string> events;
    // One entry per policy question, in order; tests compare its size before and after a step to
    // show that no navigation was asked for.
    std::vector<web::NavigationAction> actions;
    std::vector<base::Error> errors;
    // Without an answer the decision is kept for the test to give.
    std::optional<NavigationPolicy> answer = NavigationPolicy::Allow;
    // Filled only while answer is empty; tests call these later, sometimes after a newer load, to
    // show what a late answer does.
    std::vector<std::function<void(NavigationPolicy)>> heldDecisions;

    // The action is recorded before any answer, so a held decision still counts in actions.
    void decidePolicyForNavigationAction(web::WebView&, const web::NavigationAction& action,
                                         std::function<void(NavigationPolicy)> decide) override {
        actions.push_back(action);
        if (answer) {
            decide(*answer);
        } else {
            heldDecisions.push_back(std::move(decide));
        }
    }
    void didStartNavigation(web::WebView&) override { events.push_back("start"); }
    void didFinishNavigation(web::WebView& view) override { events.push_back("finish " + view.URL()); }
    void didFailNavigation(web::WebView&, const base::Error& error) override {
        events.push_back("fail");
        errors.push_back(error);
    }
};

class WebViewTest : public testsupport::TestEnvironment {
  protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        // The site is installed before the view is made, and engine() below depends on the view's
        // engine being a ScriptedEngine.
        site = std::make_shared<web::ScriptedSite>();
        site->addPage("http://127.0.0.1/a", {.title = "页面A"});
        site->addPage("http://127.0.0.1/b", {.title = "页面B"});
        site->addPage("http://127.0.0.1/c", {.title = "页面C"});
        web::ScriptedEngine::install(site);
        // 320 by 480 points at the origin; the inset test subtracts its insets from this 480.
        webView = web::WebView::make({{0, 0}, {320, 480}});
        recorder = std::make_shared<Recorder>();
        webView->setNavigationDelegate(recorder);
    }

    // A dynamic_cast to a reference throws std::bad_cast if the view's engine is not a
    // ScriptedEngine, so a wrong setup fails loudly.
    web::ScriptedEngine& engine() { return dynamic_cast<web::ScriptedEngine&>(webView->engine()); }

    // Evaluates and runs the loop until the answer is in.
    std::pair<std::optional<base::Value>, std::optional<base::Error>> evaluate(const std::string& script) {
        std::pair<std::optional<base::Value>, std::optional<base::Error>> answer;
        bool answered = false;
        webView->evaluateJavaScript(script,
                                    [&](std::optional<base::Value> value, std::optional<base::Error> error) {
                                        answer = {std::move(value), std::move(error)};
                                        answered = true;
                                    });
        // Checked before the loop runs, this shows the completion is never called from inside
        // evaluateJavaScript itself.
        EXPECT_FALSE(answered) << "script answers arrive later";
        runUntilIdle();
        EXPECT_TRUE(answered);
        return answer;
    }

    std::shared_ptr<web::ScriptedSite> site;
    std::shared_ptr<web::WebView> webView;
    std::shared_ptr<Recorder> recorder;
};

TEST_F(WebViewTest, LoadsAPageAndReportsItLater) {
    // Loading is asynchronous: nothing is asked or reported until the loop runs.
    webView->loadRequest("http://127.0.0.1/a");
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_TRUE(recorder->actions.empty());

    runUntilIdle();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "finish http://127.0.0.1/a"}));
    ASSERT_EQ(recorder->actions.size(), 1u);
    EXPECT_EQ(recorder->actions[0].url, "http://127.0.0.1/a");
    // A load started by loadRequest is typed Other, unlike the link, back and reload actions in
    // later tests.
    EXPECT_EQ(recorder->actions[0].type, NavigationType::Other);
    EXPECT_EQ(webView->title(), "页面A");
    EXPECT_FALSE(webView->canGoBack());
    EXPECT_FALSE(webView->isLoading());
    EXPECT_EQ(*evaluate("document.title").first->text(), "页面A");
}

// The history goes a, b, c; two goBack calls return to a, a third asks nothing, and a link from a
// replaces b and c as forward entries.
TEST_F(WebViewTest, HistoryWalksBackOnePageAtATimeAndALinkDropsTheForwardPages) {
    webView->loadRequest("http://127.0.0.1/a");
    runUntilIdle();
    engine().followLink("http://127.0.0.1/b");
    runUntilIdle();
    engine().followLink("http://127.0.0.1/c");
    runUntilIdle();
    EXPECT_TRUE(webView->canGoBack());
    EXPECT_EQ(recorder->actions.back().type, NavigationType::LinkActivated);

    webView->goBack();
    runUntilIdle();
    EXPECT_EQ(recorder->actions.back().type, NavigationType::BackForward);
    EXPECT_EQ(webView->URL(), "http://127.0.0.1/b");
    EXPECT_EQ(webView->title(), "页面B");
    EXPECT_TRUE(webView->canGoBack());

    webView->goBack();
    runUntilIdle();
    EXPECT_EQ(webView->URL(), "http://127.0.0.1/a");
    EXPECT_FALSE(webView->canGoBack());
    // Nothing further back: no navigation at all.
    size_t asked = recorder->actions.size();
    webView->goBack();
    runUntilIdle();
    EXPECT_EQ(recorder->actions.size(), asked);

    // From a, with b and c ahead, following a link drops both forward entries, so the history
    // becomes a then c.
    engine().followLink("http://127.0.0.1/c");
    runUntilIdle();
    EXPECT_EQ(engine().history(), (std::vector<std::string>{"http://127.0.0.1/a", "http://127.0.0.1/c"}));
}

// No dialog holds a page's script: an alert returns, a confirm is false and a prompt null.
TEST_F(WebViewTest, APagesDialogsAreAnsweredAtOnce) {
    site->addPage("http://127.0.0.1/dialogs",
                  {.title = "对话",
                   .dialogs = {web::PageDialog::Alert, web::PageDialog::Confirm, web::PageDialog::Prompt}});
    webView->loadRequest("http://127.0.0.1/dialogs");
    runUntilIdle();
    EXPECT_EQ(recorder->events.back(), "finish http://127.0.0.1/dialogs");
    // The answers come in the page's dialog order: an empty base::Value for the alert, false for
    // the confirm and an empty one for the prompt.
    EXPECT_EQ(engine().dialogAnswers(), (std::vector<base::Value>{base::Value(), false, base::Value()}));
}

TEST_F(WebViewTest, ACancelledNavigationLoadsNothing) {
    webView->loadRequest("http://127.0.0.1/a");
    runUntilIdle();
    // From here every question is cancelled; the first load left two events, so a size of 2 shows
    // that b neither started nor failed.
    recorder->answer = NavigationPolicy::Cancel;
    engine().followLink("http://127.0.0.1/b");
    runUntilIdle();
    EXPECT_EQ(webView->URL(), "http://127.0.0.1/a");
    EXPECT_EQ(recorder->events.size(), 2u);
    EXPECT_FALSE(webView->canGoBack());
}

TEST_F(WebViewTest, ADecisionMayComeLater) {
    recorder->answer.reset();
    webView->loadRequest("http://127.0.0.1/a");
    // With the decision held, five units of time pass without a start.
    runFor(5);
    EXPECT_TRUE(recorder->events.empty());
    ASSERT_EQ(recorder->heldDecisions.size(), 1u);

    recorder->heldDecisions[0](NavigationPolicy::Allow);
    runUntilIdle();
    EXPECT_EQ(webView->URL(), "http://127.0.0.1/a");
}

TEST_F(WebViewTest, ALateDecisionForAReplacedLoadIsIgnored) {
    recorder->answer.reset();
    webView->loadRequest("http://127.0.0.1/a");
    runUntilIdle();
    // Both loads are held; the first decision given below arrives after b replaced a, and only b's
    // events appear.
    webView->loadRequest("http://127.0.0.1/b");
    runUntilIdle();
    ASSERT_EQ(recorder->heldDecisions.size(), 2u);
    recorder->heldDecisions[0](NavigationPolicy::Allow);
    recorder->heldDecisions[1](NavigationPolicy::Allow);
    runUntilIdle();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "finish http://127.0.0.1/b"}));
}

TEST_F(WebViewTest, FailuresAreReportedAndLeaveTheHistoryAlone) {
    base::Error refused =
        net::makeURLError(net::kURLErrorCannotConnectToHost, "http://127.0.0.1/down", "refused");
    // Only /down carries a failure; /nowhere is not on the site at all, and the loop expects
    // cannot-find-host for it.
    site->addPage("http://127.0.0.1/down", {.failure = refused});
    webView->loadRequest("http://127.0.0.1/a");
    runUntilIdle();

    struct Case {
        std::string url;
        int64_t code;
    };
    for (const Case& c : {Case{"http://127.0.0.1/down", net::kURLErrorCannotConnectToHost},
                          Case{"http://127.0.0.1/nowhere", net::kURLErrorCannotFindHost}}) {
        SCOPED_TRACE(c.url);
        // Cleared per case so each link must add exactly one error.
        recorder->errors.clear();
        engine().followLink(c.url);
        runUntilIdle();
        ASSERT_EQ(recorder->errors.size(), 1u);
        EXPECT_EQ(recorder->errors[0].domain, net::kURLErrorDomain);
        EXPECT_EQ(recorder->errors[0].code, c.code);
        EXPECT_EQ(webView->URL(), "http://127.0.0.1/a");
        EXPECT_EQ(webView->title(), "页面A");
        EXPECT_FALSE(webView->canGoBack());
        EXPECT_FALSE(webView->isLoading());
    }
}

TEST_F(WebViewTest, ANewLoadReplacesAPendingOneWithoutAFailure) {
    // loadTime 2 keeps this load pending at runFor(1), which is when the next load replaces it.
    site->addPage("http://127.0.0.1/slow", {.title = "慢", .loadTime = 2});
    webView->loadRequest("http://127.0.0.1/slow");
    runFor(1);
    EXPECT_TRUE(webView->isLoading());
    webView->loadRequest("http://127.0.0.1/a");
    runFor(5);
    // Two starts, one finish and no fail: the replaced load ends without a report, and only a
    // reaches the history.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "start", "finish http://127.0.0.1/a"}));
    EXPECT_EQ(engine().history(), (std::vector<std::string>{"http://127.0.0.1/a"}));
}

TEST_F(WebViewTest, StoppingEndsAPendingLoadQuietly) {
    site->addPage("http://127.0.0.1/slow", {.title = "慢", .loadTime = 2});
    webView->loadRequest("http://127.0.0.1/slow");
    runFor(1);
    // Stopped halfway through the two-unit load, and nothing had loaded before, so the URL stays
    // empty and no fail follows the start.
    webView->stopLoading();
    runFor(5);
    EXPECT_FALSE(webView->isLoading());
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start"}));
    EXPECT_EQ(webView->URL(), "");
}

TEST_F(WebViewTest, ReloadStaysOnThePage) {
    webView->loadRequest("http://127.0.0.1/a");
    runUntilIdle();
    engine().followLink("http://127.0.0.1/b");
    runUntilIdle();
    webView->reload();
    runUntilIdle();
    // Reload reports its own type, and the history keeps its two entries (a and b) instead of
    // adding b again.
    EXPECT_EQ(recorder->actions.back().type, NavigationType::Reload);
    EXPECT_EQ(recorder->events.back(), "finish http://127.0.0.1/b");
    EXPECT_EQ(engine().history().size(), 2u);
}

TEST_F(WebViewTest, HTMLTextLoadsUnderItsBase) {
    // Without a base URL the text loads as about:blank, and the title comes from its title
    // element.
    webView->loadHTMLString("<html><head><title>邀请</title></head><body>hi</body></html>");
    runUntilIdle();
    EXPECT_EQ(webView->URL(), "about:blank");
    EXPECT_EQ(webView->title(), "邀请");
    EXPECT_EQ(recorder->events.back(), "finish about:blank");

    webView->loadHTMLString("<p>no title</p>", "http://127.0.0.1/base/");
    runUntilIdle();
    EXPECT_EQ(webView->URL(), "http://127.0.0.1/base/");
    // The text has no title element, so document.title answers an empty string.
    EXPECT_EQ(*evaluate("document.title").first->text(), "");
}

TEST_F(WebViewTest, ScriptsAnswerWithTheirValueOrTheirFailure) {
    // Two scripts have set answers; document.title comes from the page's title, and any other
    // script, such as changeFrontSize(1) below, fails.
    site->addPage("http://127.0.0.1/article",
                  {.title = "文章",
                   .scripts = {{"document.getElementById('aid').value", web::ScriptResult::of("123")},
                               {"broken()", web::ScriptResult::failure("TypeError: broken")}}});
    webView->loadRequest("http://127.0.0.1/article");
    runUntilIdle();

    struct Case {
        std::string script;
        std::optional<base::Value> value;
        bool fails;
    };
    for (const Case& c :
         {Case{"document.getElementById('aid').value", base::Value("123"), false},
          Case{"document.title", base::Value("文章"), false}, Case{"broken()", std::nullopt, true},
          Case{"changeFrontSize(1)", std::nullopt, true}}) {
        SCOPED_TRACE(c.script);
        auto [value, error] = evaluate(c.script);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(error.has_value(), c.fails);
        if (error) {
            EXPECT_EQ(error->domain, web::kWebErrorDomain);
        }
    }
    // All four count, failures included.
    EXPECT_EQ(engine().evaluatedScripts().size(), 4u);
}

TEST_F(WebViewTest, AFreedViewHearsNothingMore) {
    bool answered = false;
    webView->loadRequest("http://127.0.0.1/a");
    webView->evaluateJavaScript("document.title", [&](auto, auto) { answered = true; });
    // Dropping the view with a load and a script both pending means neither the delegate nor the
    // completion hears anything after.
    webView.reset();
    runFor(1);
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_FALSE(answered);
}

TEST_F(WebViewTest, TheDelegateMayLetGoOfTheViewWhenTold) {
    struct Releaser : web::WebViewNavigationDelegate {
        std::shared_ptr<web::WebView>* holder = nullptr;
        int finished = 0;
        void didFinishNavigation(web::WebView& view) override {
            ++finished;
            // This may drop the last owner of the view while the view is still making this call;
            // the next line still reads view.URL().
            holder->reset();
            EXPECT_EQ(view.URL(), "http://127.0.0.1/a");
        }
    };
    auto releaser = std::make_shared<Releaser>();
    releaser->holder = &webView;
    // Page a is added again, this time with a picture.
    site->addPage("http://127.0.0.1/a",
                  {.title = "页面A", .picture = gfx::Image::withColor(gfx::Color::black())});
    webView->setNavigationDelegate(releaser);
    webView->loadRequest("http://127.0.0.1/a");
    runUntilIdle();
    EXPECT_EQ(releaser->finished, 1);
    // A null pointer confirms the reset inside the callback took effect.
    EXPECT_EQ(webView, nullptr);
}

TEST_F(WebViewTest, ThePageIsDrawnInsideTheInsetsAndLaysOutThere) {
    // A red picture 640 by 200 pixels with a factor of 2; the checks below treat it as 100 points
    // tall.
    gfx::Image page(320 * 2, 100 * 2, 2);
    for (int y = 0; y < page.pixelHeight(); ++y)
        for (int x = 0; x < page.pixelWidth(); ++x) page.setPixel(x, y, gfx::Color::rgb(1, 0, 0));
    site->addPage("http://127.0.0.1/red", {.title = "红", .picture = page});
    // Insets of 64 at the top and 50 at the bottom leave a viewport of 480 - 64 - 50 = 366 points,
    // which the engine is told on layout.
    webView->scrollView().setContentInset({64, 0, 50, 0});
    webView->setBackgroundColor(gfx::Color::white());
    webView->layoutIfNeeded();
    EXPECT_EQ(engine().viewportSize(), (gfx::Size{320, 480 - 64 - 50}));

    webView->loadRequest("http://127.0.0.1/red");
    runUntilIdle();
    ASSERT_FALSE(webView->pagePicture().isNull());
    // Snapshot at factor 1, so pixel coordinates equal points: the picture starts at 64 and is 100
    // tall, so y 30 is in the top inset, 70 is red and 170 is past its end.
    gfx::Image shot = ui::ViewRenderer::snapshot(*webView, 1);
    EXPECT_EQ(shot.pixelAt(10, 30), gfx::Color::white());
    EXPECT_EQ(shot.pixelAt(10, 70), gfx::Color::rgb(1, 0, 0));
    EXPECT_EQ(shot.pixelAt(10, 170), gfx::Color::white());
}

// The page's picture is cut at the view's frame, so views below it stay visible.
TEST_F(WebViewTest, ThePictureNeverPaintsPastTheView) {
    // A red picture exactly the size of the view, so any red below the view's bottom would be
    // drawn past its frame.
    gfx::Image page(320, 480, 1);
    for (int y = 0; y < page.pixelHeight(); ++y)
        for (int x = 0; x < page.pixelWidth(); ++x) page.setPixel(x, y, gfx::Color::rgb(1, 0, 0));
    site->addPage("http://127.0.0.1/red", {.title = "红", .picture = page});
    struct Case {
        const char* name;
        std::function<void(web::WebView&)> disturb;
    };
    const Case cases[] = {
        // The engine's next picture comes later than the view's new size.
        {"a picture taken before the view shrank",
         [](web::WebView& view) {
             view.setFrame({0, 0, 320, 200});
         }},
        {"a page pulled down past its top",
         [](web::WebView& view) {
             view.scrollView().setContentOffset({0, -100});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window is 700 tall and white, so the area below the 480-point view shows white
        // unless the picture leaks.
        auto window = ui::Window::make({0, 0, 320, 700});
        window->setBackgroundColor(gfx::Color::white());
        auto view = web::WebView::make({0, 0, 320, 480});
        window->addSubview(view);
        window->layoutIfNeeded();
        view->loadRequest("http://127.0.0.1/red");
        runUntilIdle();
        ASSERT_FALSE(view->pagePicture().isNull());
        c.disturb(*view);
        window->layoutIfNeeded();
        const gfx::Image shot = ui::ViewRenderer::snapshot(*window, 1);
        // 200 after the shrink, 480 after the pull-down; the checks read 20 points above and 20
        // below that edge.
        const int bottom = static_cast<int>(view->frame().maxY());
        EXPECT_EQ(shot.pixelAt(10, bottom - 20), gfx::Color::rgb(1, 0, 0)) << "the page inside the view";
        EXPECT_EQ(shot.pixelAt(10, bottom + 20), gfx::Color::white()) << "nothing of it below the view";
    }
}

// A page 1500 points tall: red at the top, blue at the bottom, with a link near its end.
TEST_F(WebViewTest, ATallPageScrollsWithTheViewAndALinkTapAsksTheDelegate) {
    gfx::Image page(320, 1500, 1);
    for (int y = 0; y < page.pixelHeight(); ++y)
        for (int x = 0; x < page.pixelWidth(); ++x)
            page.setPixel(x, y, y < 750 ? gfx::Color::rgb(1, 0, 0) : gfx::Color::rgb(0, 0, 1));
    // The link covers x 20 to 220 and y 1400 to 1440 in page points.
    site->addPage("http://127.0.0.1/tall", {.title = "长页",
                                            .picture = page,
                                            .contentSize = {320, 1500},
                                            .links = {{{20, 1400, 200, 40}, "http://127.0.0.1/b"}}});
    auto window = ui::Window::make({0, 0, 320, 480});
    window->addSubview(webView);
    // The driver sends touches to the window, which passes them on to the web view inside it.
    ui::Driver driver(window);
    webView->loadRequest("http://127.0.0.1/tall");
    runUntilIdle();
    EXPECT_EQ(webView->scrollView().contentSize(), (gfx::Size{320, 1500}))
        << "the page's size drives scrolling";
    EXPECT_EQ(ui::ViewRenderer::snapshot(*webView, 1).pixelAt(10, 10), gfx::Color::rgb(1, 0, 0));

    // A finger's drag scrolls the page, and the view redraws what the engine shows there.
    driver.drag({160, 400}, {160, 100}, 10, 0.016);
    runFor(0.5);
    runUntilIdle();
    const double dragged = engine().scrollOffset().y;
    EXPECT_GE(dragged, 300);
    // The engine's scroll offset and the view's content offset must match exactly.
    EXPECT_EQ(dragged, webView->scrollView().contentOffset().y);
    // More drags reach the end: the page stops at its last screen.
    for (int i = 0; i < 5; ++i) {
        driver.drag({160, 400}, {160, 100}, 10, 0.016);
        runFor(1);
    }
    runUntilIdle();
    // The furthest offset is the content height minus the view height: 1500 - 480 = 1020.
    EXPECT_EQ(webView->scrollView().contentOffset().y, 1500 - 480);
    EXPECT_EQ(engine().scrollOffset().y, 1500 - 480);
    // At offset 1020, view y 400 is page y 1420, in the blue lower half.
    EXPECT_EQ(ui::ViewRenderer::snapshot(*webView, 1).pixelAt(10, 400), gfx::Color::rgb(0, 0, 1));

    // View y 400 at offset 1020 is page y 1420, and x 100 lies in 20 to 220, so the tap hits the
    // link's rectangle.
    driver.tapAt({100, 1420 - 1020});
    runUntilIdle();
    ASSERT_FALSE(recorder->actions.empty());
    EXPECT_EQ(recorder->actions.back().type, NavigationType::LinkActivated);
    EXPECT_EQ(recorder->actions.back().url, "http://127.0.0.1/b");
    EXPECT_EQ(webView->title(), "页面B");
    EXPECT_EQ(webView->scrollView().contentOffset().y, 0) << "a new page starts at its top";

    // A tap off any link reaches the page and goes nowhere.
    const size_t asked = recorder->actions.size();
    // On page b at offset 0 no link is at this point, so no question is asked, though the engine
    // still records the tap.
    driver.tapAt({100, 100});
    runUntilIdle();
    EXPECT_EQ(recorder->actions.size(), asked);
    EXPECT_EQ(engine().taps().back(), (gfx::Point{100, 100}));
}

}  // namespace
