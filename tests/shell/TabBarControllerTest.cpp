/*
 * Tests the tab frame built by TabBarController and its handling of push notifications. SetUp
 * points the AppScreens factories at test screens, puts the frame's navigation controller into a
 * new key window and launches, so each test starts with the frame in place. ResettingScreen counts
 * re-tap resets and ArticlePage records which article was opened, so the tests can see what the
 * frame did. The notification tests feed userInfo dictionaries built by payload through MPush,
 * answer article/getArticle from the test server, and read the alerts, the container's top screen
 * and the push fake's records. PushPayloadTest checks the parsing on its own, without the fixture.
 */
#include <gtest/gtest.h>

#include "platform/ui/AlertView.h"
#include "platform/ui/Screen.h"
#include "shell/AppScreens.h"
#include "shell/MPush.h"
#include "tests/shell/ShellScreenFixture.h"
#include "widgets/WebVC.h"

namespace {

using tvk::AppScreens;
using tvk::PushPayload;
using tvk::TabBarController;
using tvk::WebVC;

// A tab root that counts the re-taps it is asked to scroll to the top for.
class ResettingScreen : public ui::ViewController, public tvk::ResetsContentOffset {
  public:
    // Checks that the frame passes back the screen itself, then counts the call.
    void viewControllerResetContentOffset(ui::ViewController& vc) override {
        EXPECT_EQ(&vc, this);
        ++resets;
    }
    int resets = 0;
};

// An article page for tests: remembers the article it shows.
class ArticlePage : public ui::ViewController {
  public:
    explicit ArticlePage(int32_t id) : articleId(id) {}
    int32_t articleId;
};

// Sets only id and title; the partial serializer skips the check that every required field is set.
base::Bytes articleBytes(int32_t id, const std::string& title) {
    PBArticle article;
    article.set_id_p(id);
    article.set_title(title);
    std::string bytes;
    article.SerializePartialToString(&bytes);
    return bytes;
}

// The url and aid keys are added only when given, so a test can leave either key out of the
// dictionary entirely.
base::ValueDict payload(base::Value alert, std::optional<base::Value> url, std::optional<base::Value> aid) {
    base::ValueDict d{{base::key("aps"), base::ValueDict{{base::key("alert"), std::move(alert)}}}};
    if (url) d[base::key("url")] = *url;
    if (aid) d[base::key("aid")] = *aid;
    return d;
}

class TabBarControllerTest : public testsupport::ShellScreenFixture {
  protected:
    void SetUp() override {
        ShellScreenFixture::SetUp();
        AppScreens& screens = AppScreens::current();
        // The factories return the fixture's own screens so tests can compare by pointer; byHome
        // gives the screen that the tests expect at tab index 3.
        screens.home = [this] { return home; };
        screens.byHome = [this] { return articles; };
        // The Invite tab has tests of its own.
        screens.invite = [] { return tvk::makePlainScreen("邀请"); };
        // Returns an ArticlePage carrying the fetched article's id, which the offer tests read
        // back.
        screens.articleDetail = [](const PBArticle& a) { return std::make_shared<ArticlePage>(a.id_p()); };
        window = ui::Window::make(ui::Screen::main().bounds());
        window->makeKeyAndVisible();
        // The factories are set before the frame is created here, and the frame instance is taken
        // only after launch.
        window->setRootViewController(TabBarController::navigationController());
        ui::Application::shared().launch();
        frame = TabBarController::instance();
    }

    std::shared_ptr<ui::NavigationController> container() const {
        return frame->containerNavigationController();
    }
    std::shared_ptr<ui::ViewController> top() const { return container()->topViewController(); }
    // Hands the dictionary straight to MPush, then lets all the work it starts finish.
    void receive(const base::ValueDict& userInfo) {
        tvk::MPush::receiveRemoteNotification(userInfo);
        runUntilIdle();
    }
    // Waits until exactly count alerts are visible; returns false if the wait runs out first.
    bool waitForAlerts(size_t count) {
        return runUntil([&] { return ui::AlertView::visibleAlerts().size() == count; });
    }

    std::shared_ptr<ResettingScreen> home = std::make_shared<ResettingScreen>();
    std::shared_ptr<ResettingScreen> articles = std::make_shared<ResettingScreen>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<TabBarController> frame;
};

TEST_F(TabBarControllerTest, BuildsFourStyledTabsInOrder) {
    const auto& tabs = frame->viewControllers();
    ASSERT_EQ(tabs.size(), 4u);
    const char* titles[] = {"首页", "赚钱", "邀请", "文章"};
    for (size_t i = 0; i < 4; ++i) {
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(tabs[i]);
        ASSERT_NE(nav, nullptr);
        EXPECT_EQ(nav->tabBarItem().title(), titles[i]);
        EXPECT_TRUE(nav->tabBarItem().image().has_value()) << titles[i];
        EXPECT_TRUE(nav->tabBarItem().selectedImage().has_value()) << titles[i];
        EXPECT_EQ(nav->navigationBar().barStyle(), ui::BarStyle::Black);
    }
    EXPECT_EQ(std::static_pointer_cast<ui::NavigationController>(tabs[0])->topViewController(), home);
    EXPECT_EQ(ui::Driver::shownText(*std::static_pointer_cast<ui::NavigationController>(tabs[2])
                                         ->topViewController()
                                         ->view()
                                         ->subviews()
                                         .front()),
              "邀请")
        << "a tab whose screen is still to come shows its title";
    // The outer container hides its own bar, while each tab's navigation controller carries a
    // black bar.
    EXPECT_TRUE(container()->isNavigationBarHidden());
}

// A tap on the tab that is already selected resets its top screen only when that screen implements
// ResetsContentOffset.
TEST_F(TabBarControllerTest, TappingTheSelectedTabAgainScrollsItsTopScreenToTheTop) {
    frame->tabBar().tapItem(0);
    EXPECT_EQ(home->resets, 0) << "the first tap after launch only records the tab";
    frame->tabBar().tapItem(0);
    EXPECT_EQ(home->resets, 1);

    frame->tabBar().tapItem(2);
    frame->tabBar().tapItem(2);  // a screen without the reset is left alone
    frame->tabBar().tapItem(3);
    EXPECT_EQ(articles->resets, 0);
    frame->tabBar().tapItem(3);
    EXPECT_EQ(articles->resets, 1);

    // Selecting in code and then tapping the same tab counts as a re-tap, so resets go from 1 to
    // 2.
    frame->setSelectedIndex(0);
    frame->setSelectedIndex(3);
    frame->tabBar().tapItem(3);
    EXPECT_EQ(articles->resets, 2) << "a selection in code counts for the re-tap";
}

TEST_F(TabBarControllerTest, NotificationsOpenPagesOrOfferArticles) {
    struct Case {
        const char* name;
        bool active;
        std::optional<base::Value> url;
        std::optional<base::Value> aid;
        bool offers;
        bool opensPage;
    };
    // offers means an alert for the article appears; opensPage means a WebVC ends up on top. While
    // active, an aid makes an offer and any link is left unopened; from the background a link
    // opens and an aid alone does nothing; in this table only the http and https links open a
    // page.
    const Case cases[] = {
        {"article while active", true, std::nullopt, base::Value(12), true, false},
        {"article and link while active", true, base::Value("https://a.test/p"), base::Value(12), true,
         false},
        {"article and link from outside", false, base::Value("https://a.test/p"), base::Value(12), false,
         true},
        {"article alone from outside", false, std::nullopt, base::Value(12), false, false},
        {"link alone while active", true, base::Value("http://a.test/p"), std::nullopt, false, true},
        {"other scheme", true, base::Value("javascript:alert(1)"), std::nullopt, false, false},
        {"file link", false, base::Value("file:///etc/passwd"), std::nullopt, false, false},
        {"no scheme", true, base::Value("a.test/p"), std::nullopt, false, false},
        {"article id as text", true, std::nullopt, base::Value("12"), true, false},
    };
    // One answer serves every case; its article id 12 matches the aid in the payloads.
    server.answer("article/getArticle", testsupport::envelopeWith(1, "", articleBytes(12, "好文")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Inactive cases put the app in the background before delivery; every iteration ends with
        // enterForeground.
        if (!c.active) ui::Application::shared().enterBackground();
        receive(payload("看看这篇", c.url, c.aid));
        if (c.offers) {
            ASSERT_TRUE(waitForAlerts(1));
            auto alert = ui::AlertView::topAlert();
            EXPECT_EQ(alert->title(), "Tovika");
            EXPECT_EQ(alert->message(), "看看这篇");
            EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{"稍后再看", "立即阅读"}));
            EXPECT_EQ(frame->pushArticle()->id_p(), 12);
            // Declining must not open a page, and it still sends exactly one click report.
            alert->tapButton("稍后再看");
        }
        runFor(1);
        auto web = std::dynamic_pointer_cast<WebVC>(top());
        EXPECT_EQ(web != nullptr, c.opensPage);
        if (web) {
            EXPECT_EQ(web->title(), "看看这篇");
            EXPECT_EQ(web->urlString(), *c.url->text());
        }
        EXPECT_EQ(push->clickReports.size(), c.offers ? 1u : 0u) << "later only sends the click report";
        EXPECT_EQ(push->received.size(), 1u) << "the client hears every notification";
        // Pops back and clears the fake's records so the next case counts from zero.
        container()->popToRootViewController(false);
        runFor(1);
        push->clickReports.clear();
        push->received.clear();
        ui::Application::shared().enterForeground();
    }
}

TEST_F(TabBarControllerTest, AFailedArticleFetchOffersNothing) {
    server.answer("article/getArticle", testsupport::envelopeWith(-1, "没有这篇文章"));
    receive(payload("看看这篇", std::nullopt, base::Value(99)));
    // With the server reporting failure, the article is requested once and no alert appears, even
    // after another 0.2 s of waiting.
    ASSERT_TRUE(runUntil([&] { return server.requestCount("article/getArticle") == 1; }));
    runFor(1);
    runUntil([] { return false; }, 0.2);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

// After two offers pushArticle holds the second, so each alert must keep its own article and
// payload rather than read the frame's latest.
TEST_F(TabBarControllerTest, EachOfferKeepsItsOwnPayloadAndArticle) {
    server.answer("article/getArticle", testsupport::envelopeWith(1, "", articleBytes(12, "第一篇")));
    const auto first = payload("第一条", std::nullopt, base::Value(12));
    receive(first);
    ASSERT_TRUE(waitForAlerts(1));
    server.answer("article/getArticle", testsupport::envelopeWith(1, "", articleBytes(13, "第二篇")));
    const auto second = payload("第二条", std::nullopt, base::Value(13));
    receive(second);
    ASSERT_TRUE(waitForAlerts(2));
    EXPECT_EQ(frame->pushArticle()->id_p(), 13);

    // The member answers the older offer: its own article opens and its own payload is reported.
    ui::AlertView::visibleAlerts().front()->tapButton("立即阅读");
    runFor(1);
    auto page = std::dynamic_pointer_cast<ArticlePage>(top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->articleId, 12);
    ASSERT_EQ(push->clickReports.size(), 1u);
    EXPECT_EQ(push->clickReports[0], first);

    // The remaining alert is the second offer; declining it reports its own payload.
    ui::AlertView::topAlert()->tapButton("稍后再看");
    ASSERT_EQ(push->clickReports.size(), 2u);
    EXPECT_EQ(push->clickReports[1], second);
}

// alert is taken from text or from the body of an alert dictionary, url only from text, and aid
// from an integer, a double or digit text; any other kind, or a value outside a signed 32-bit
// range, gives 0, while 2147483647 is still accepted.
TEST(PushPayloadTest, ReadsOnlyValuesOfTheRightKind) {
    struct Case {
        const char* name;
        base::ValueDict userInfo;
        std::string alert;
        std::string url;
        int64_t aid;
    };
    const base::ValueDict alertDict{{base::key("body"), "正文"}, {base::key("title"), "标题"}};
    const Case cases[] = {
        {"plain", payload("提醒", base::Value("https://a.test"), base::Value(12)), "提醒", "https://a.test",
         12},
        {"alert dictionary", payload(alertDict, std::nullopt, base::Value("34")), "正文", "", 34},
        {"aid as a number of another kind", payload("x", std::nullopt, base::Value(56.0)), "x", "", 56},
        {"aid not a number", payload("x", std::nullopt, base::Value("abc")), "x", "", 0},
        // Beyond 32 bits an id would be cut down to another article's (4294967308 to 12).
        {"aid beyond 32 bits", payload("x", std::nullopt, base::Value(4294967308.0)), "x", "", 0},
        {"aid beyond 32 bits as text", payload("x", std::nullopt, base::Value("4294967308")), "x", "", 0},
        {"aid far beyond", payload("x", std::nullopt, base::Value(1e300)), "x", "", 0},
        {"the largest aid", payload("x", std::nullopt, base::Value("2147483647")), "x", "", 2147483647},
        {"aid a dictionary", payload("x", std::nullopt, base::Value(base::ValueDict{})), "x", "", 0},
        {"url a number", payload("x", base::Value(5), std::nullopt), "x", "", 0},
        {"alert an array", payload(base::ValueArray{"a"}, std::nullopt, std::nullopt), "", "", 0},
        {"aps text", base::ValueDict{{base::key("aps"), "text"}}, "", "", 0},
        {"empty", base::ValueDict{}, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PushPayload p = PushPayload::read(c.userInfo);
        EXPECT_EQ(p.alert, c.alert);
        EXPECT_EQ(p.url, c.url);
        EXPECT_EQ(p.articleId, c.aid);
    }
}

}  // namespace
