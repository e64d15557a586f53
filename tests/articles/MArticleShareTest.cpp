/*
 * These tests cover how MArticle::shareArticle chooses between opening a browser, showing an
 * install alert, and the short-link path that posts through the social client or copies to the
 * pasteboard. Browser behaviour follows the PBBrowserShareConfig placed in the global app config.
 * The logged-in user's uid or share parameters are added to the shared address. The fixture
 * installs a fake social client and a root view controller and allows only the http and https
 * schemes, so each case names exactly the browsers it installs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "articles/MArticle.h"
#include "articles/ShareArticleItem.h"
#include "platform/sdk/Clients.h"
#include "platform/sdk/FakeSocialClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewRenderer.h"
#include "shell/MGlobalMemCache.h"
#include "shell/SharePlatform.h"
#include "tests/support/Session.h"
#include "tests/support/TestServer.h"
#include "tests/widgets/PopupWindowFixture.h"

namespace tvk {
namespace {

using testsupport::envelopeWith;

constexpr const char* kShortPath = "article/getShortSharedURL";
// The default record's page address. When no short link is available, the shared text is this
// address with the uid appended.
constexpr const char* kArticleURL = "http://a.example/p/9.html";

base::Bytes shortLinkBytes(const std::string& url) {
    PBArticleSharedShortURL reply;
    reply.set_url(url);
    return reply.SerializePartialAsString();
}

class MArticleShareTest : public testsupport::PopupWindowFixture {
  protected:
    void SetUp() override {
        PopupWindowFixture::SetUp();
        // The fake client is installed after the base SetUp, so social shares in every test land
        // in its posts.
        sdk::Clients::setSocial(social);
        window_->setRootViewController(root);
        ui::Application::shared().setInstalledSchemes({"http", "https"});
    }
    void TearDown() override {
        // Cases change the installed schemes, so they are put back before the base teardown.
        ui::Application::shared().setInstalledSchemes({"http", "https"});
        PopupWindowFixture::TearDown();
    }

    // Builds a record for article 9 with a title, an intro and an address. Each call is a new
    // record, which matters because a short link is remembered per record.
    std::shared_ptr<ShareArticleItem> record(std::string url = kArticleURL) {
        auto item = std::make_shared<ShareArticleItem>();
        item->setAid(9);
        item->setTitle("标题");
        item->setIntro("导语");
        item->setUrl(std::move(url));
        return item;
    }

    // Replaces the whole app config with one that holds only the browser section.
    static void configure(const PBBrowserShareConfig& browser) {
        PBConfig config;
        *config.mutable_browsershareconfig() = browser;
        MGlobalMemCache::instance()->setAppConfig(std::make_shared<const PBConfig>(config));
    }

    // Copies the record's link and waits until the pasteboard holds a new text.
    std::optional<std::string> copiedLink(const std::shared_ptr<ShareArticleItem>& item) {
        // The pasteboard is cleared first so a non-empty text can only come from this copy.
        // runUntil's result is not checked here; the caller's comparison catches a missing text.
        ui::Pasteboard::general().setString(std::nullopt);
        MArticle::shareArticle(item, SharePlatformCopyLink, root, nullptr);
        runUntil([] { return ui::Pasteboard::general().string().has_value(); });
        return ui::Pasteboard::general().string();
    }

    testsupport::TestServer server;
    std::shared_ptr<sdk::FakeSocialClient> social = std::make_shared<sdk::FakeSocialClient>();
    std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();
};

TEST_F(MArticleShareTest, BrowserPathFollowsTheConfigurationAndTheInstalledBrowsers) {
    const std::string qqBase = "http://b.example/s";
    // The expected browser address for a QQ target with uid 7 logged in: the base, then uid,
    // shareType, sharebrowser=1 and aid.
    const std::string qqLink = qqBase + "?uid=7&shareType=QQ&sharebrowser=1&aid=9";
    struct Case {
        const char* name;
        long to;
        // Which targets the configuration sends to a browser (SharePlatform numbers); none: no configuration.
        std::set<long> browserTargets;
        // 0 prefers mttbrowser. 1 hides it, so ucbrowser opens. 2 hides ucbrowser, so with only
        // ucbrowser installed the install alert shows.
        int hideBrowser;
        // A blank value such as a single space falls back to the article address. A base that
        // already has a query gets its parameters joined with & instead of ?.
        std::string browserSharedURL;
        std::set<std::string> installed;
        // When set, these parameters replace uid and sharebrowser: "?k=abc" gives
        // ?k=abc&shareType=QQ&aid=9.
        std::optional<std::string> sharedParams;
        bool loggedIn;
        // What happens: the address opened, or the install alert, or the short-link path.
        std::optional<std::string> opened;
        bool installAlert;
    };
    const std::set<std::string> both = {"mttbrowser", "ucbrowser"};
    // mttbrowser receives the address after url=, ucbrowser right after its scheme. Copy link
    // takes the short-link path even with every target set to browser.
    const Case cases[] = {
        {"no configuration", SharePlatformQQ, {}, 0, qqBase, both, {}, true, {}, false},
        {"copy link always short",
         SharePlatformCopyLink,
         {1, 2, 3, 4, 5},
         0,
         qqBase,
         both,
         {},
         true,
         {},
         false},
        {"other target off", SharePlatformQzone, {3}, 0, qqBase, both, {}, true, {}, false},
        {"qq browser first",
         SharePlatformQQ,
         {3},
         0,
         qqBase,
         both,
         {},
         true,
         "mttbrowser://url=" + qqLink,
         false},
        {"hide qq browser", SharePlatformQQ, {3}, 1, qqBase, both, {}, true, "ucbrowser://" + qqLink, false},
        {"uc hidden and alone", SharePlatformQQ, {3}, 2, qqBase, {"ucbrowser"}, {}, true, {}, true},
        {"qq browser alone, uc hidden",
         SharePlatformQQ,
         {3},
         2,
         qqBase,
         {"mttbrowser"},
         {},
         true,
         "mttbrowser://url=" + qqLink,
         false},
        {"no browser", SharePlatformQQ, {3}, 0, qqBase, {}, {}, true, {}, true},
        {"moments type",
         SharePlatformWechatTimeline,
         {1},
         0,
         qqBase,
         both,
         {},
         true,
         "mttbrowser://url=http://b.example/s?uid=7&shareType=weixinFriend&sharebrowser=1&aid=9",
         false},
        {"chat type",
         SharePlatformWechatSession,
         {2},
         0,
         qqBase,
         both,
         {},
         true,
         "mttbrowser://url=http://b.example/s?uid=7&shareType=weixin&sharebrowser=1&aid=9",
         false},
        {"qzone type",
         SharePlatformQzone,
         {4},
         0,
         qqBase,
         both,
         {},
         true,
         "mttbrowser://url=http://b.example/s?uid=7&shareType=QZone&sharebrowser=1&aid=9",
         false},
        {"weibo type",
         SharePlatformSina,
         {5},
         0,
         qqBase,
         both,
         {},
         true,
         "mttbrowser://url=http://b.example/s?uid=7&shareType=sinaWeibo&sharebrowser=1&aid=9",
         false},
        {"blank base takes the article",
         SharePlatformQQ,
         {3},
         0,
         " ",
         {"ucbrowser"},
         {},
         true,
         std::string("ucbrowser://") + kArticleURL + "?uid=7&shareType=QQ&sharebrowser=1&aid=9",
         false},
        {"base with a query",
         SharePlatformQQ,
         {3},
         0,
         "http://b.example/s?f=1",
         {"ucbrowser"},
         {},
         true,
         "ucbrowser://http://b.example/s?f=1&uid=7&shareType=QQ&sharebrowser=1&aid=9",
         false},
        {"member share parameters",
         SharePlatformQQ,
         {3},
         0,
         qqBase,
         {"ucbrowser"},
         "?k=abc",
         true,
         "ucbrowser://http://b.example/s?k=abc&shareType=QQ&aid=9",
         false},
        {"logged out",
         SharePlatformQQ,
         {3},
         0,
         qqBase,
         {"ucbrowser"},
         {},
         false,
         "ucbrowser://http://b.example/s?uid=0&shareType=QQ&sharebrowser=1&aid=9",
         false},
    };
    // Scripted once before the loop; the short-link cases rely on it answering each of their
    // requests.
    server.answer(kShortPath, envelopeWith(1, "", shortLinkBytes("http://t.example/9")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.browserTargets.empty()) {
            MGlobalMemCache::instance()->setAppConfig(nullptr);
        } else {
            PBBrowserShareConfig browser;
            // count on a set returns 0 or 1, turning membership of SharePlatform numbers 1 to 5
            // into the config's per-target flags.
            browser.set_wechattimelinesharedtype(c.browserTargets.count(1));
            browser.set_wechatfriendsharedtype(c.browserTargets.count(2));
            browser.set_qqfriendsharedtype(c.browserTargets.count(3));
            browser.set_qzonesharedtype(c.browserTargets.count(4));
            browser.set_weibosharedtype(c.browserTargets.count(5));
            browser.set_hidebrowser(c.hideBrowser);
            browser.set_browsersharedurl(c.browserSharedURL);
            browser.set_browserdownloadurl("http://b.example/download");
            configure(browser);
        }
        PBUser user;
        user.set_uid(7);
        if (c.sharedParams) user.set_articlesharedparams(*c.sharedParams);
        if (c.loggedIn) {
            testsupport::logIn(user, "token-7");
        } else {
            testsupport::logOut();
        }
        std::set<std::string> installed = c.installed;
        // http and https always stay installed, so only the browser schemes vary between cases.
        installed.insert({"http", "https"});
        ui::Application::shared().setInstalledSchemes(installed);
        // Baselines taken per case, so each case checks only what its own share did.
        const size_t openedBefore = ui::Application::shared().openedURLs().size();
        const size_t asksBefore = server.requestCount(kShortPath);
        social->posts.clear();

        int completions = 0;
        MArticle::shareArticle(record(), c.to, root, [&](bool) { ++completions; });
        // The opened address and the alert are read right after the call, without running the
        // loop, so the browser choice is made synchronously.
        const auto& opened = ui::Application::shared().openedURLs();
        auto alert = ui::AlertView::topAlert();
        if (c.opened) {
            ASSERT_EQ(opened.size(), openedBefore + 1);
            EXPECT_EQ(opened.back(), *c.opened);
        } else {
            EXPECT_EQ(opened.size(), openedBefore);
        }
        EXPECT_EQ(alert != nullptr, c.installAlert);
        if (alert) {
            EXPECT_EQ(alert->title(), "提示");
            EXPECT_EQ(alert->message(), "分享文章需要安装腾讯QQ浏览器或UC浏览器。是否安装？");
            EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{"否", "是"}));
            // Dismisses the alert through its 否 button so it does not remain as the top alert in
            // later cases.
            alert->tapButton("否");
        }
        const bool browserPath = c.opened || c.installAlert;
        if (!browserPath) {
            // On the short-link path exactly one short-link request goes out. Copy link then fills
            // the pasteboard; every other target posts the short link through the social client.
            ASSERT_TRUE(runUntil([&] { return server.requestCount(kShortPath) == asksBefore + 1; }));
            if (c.to == SharePlatformCopyLink) {
                ASSERT_TRUE(runUntil([] { return ui::Pasteboard::general().string().has_value(); }));
            } else {
                ASSERT_TRUE(runUntil([&] { return !social->posts.empty(); }));
                EXPECT_EQ(social->posts[0].post.link, std::optional<std::string>("http://t.example/9"));
            }
        } else {
            // On the browser path nothing is asked or posted even after running a while, and the
            // completion is never called.
            runFor(1);
            EXPECT_EQ(server.requestCount(kShortPath), asksBefore);
            EXPECT_TRUE(social->posts.empty());
            EXPECT_EQ(completions, 0) << "a browser share never completes";
        }
        // Drains pending work so nothing from this case spills into the next.
        runUntilIdle();
        runFor(5);
    }
}

TEST_F(MArticleShareTest, InstallAlertOpensOnlyAWebDownloadAddress) {
    testsupport::logIn(7, "token-7");
    // Of these, only the https address is opened after confirming the alert. The file, javascript
    // and empty addresses open nothing.
    for (const std::string download :
         {"https://b.example/get", "file:///etc/passwd", "javascript:alert(1)", ""}) {
        SCOPED_TRACE(download);
        PBBrowserShareConfig browser;
        browser.set_qqfriendsharedtype(1);
        browser.set_browserdownloadurl(download);
        configure(browser);
        // The file and javascript schemes are installed, so refusing those addresses cannot be due
        // to an unhandled scheme.
        ui::Application::shared().setInstalledSchemes({"http", "https", "file", "javascript"});
        const size_t before = ui::Application::shared().openedURLs().size();
        MArticle::shareArticle(record(), SharePlatformQQ, root, nullptr);
        auto alert = ui::AlertView::topAlert();
        ASSERT_TRUE(alert);
        if (download.empty()) {
            // The screenshot is taken only for the empty download address, the last case.
            EXPECT_TRUE(ui::writeScreenshot(window(), "share-install-alert"));
        }
        alert->tapButton("是");
        const auto& opened = ui::Application::shared().openedURLs();
        // rfind at position 0 is a prefix test for https:.
        if (download.rfind("https:", 0) == 0) {
            ASSERT_EQ(opened.size(), before + 1);
            EXPECT_EQ(opened.back(), download);
        } else {
            EXPECT_EQ(opened.size(), before);
        }
    }
}

TEST_F(MArticleShareTest, ShortLinkIsAskedOncePerRecordWhileItAnswers) {
    testsupport::logIn(7, "token-7");
    server.answer(kShortPath, envelopeWith(1, "", shortLinkBytes("http://t.example/9")));
    auto item = record();
    EXPECT_EQ(copiedLink(item), std::optional<std::string>("http://t.example/9"));
    // The second copy on the same record reuses the stored short link, so the server sees only one
    // request.
    EXPECT_EQ(copiedLink(item), std::optional<std::string>("http://t.example/9"));
    EXPECT_EQ(server.requestCount(kShortPath), 1u);
    auto sent = server.requestMessages<PBGetArticleShortURLParams>(kShortPath);
    // The short-link request carries the member's uid 7 and the record's aid 9.
    EXPECT_EQ(sent[0].uid(), 7);
    EXPECT_EQ(sent[0].aid(), 9);
    EXPECT_EQ(item->shortURL(), std::optional<std::string>("http://t.example/9"));

    // A new record of the same article (a later article page) asks again.
    copiedLink(record());
    EXPECT_EQ(server.requestCount(kShortPath), 2u);
}

TEST_F(MArticleShareTest, AFailedOrBlankShortLinkFallsBackToTheArticleAndIsAskedAgain) {
    testsupport::logIn(7, "token-7");
    struct Case {
        testsupport::Reply reply;
        std::string url;
        std::string shared;
    };
    // A failed answer and a blank short link both fall back to the article address with uid=7
    // appended: after ? for a plain address, after & when it already has a query.
    const Case cases[] = {
        {envelopeWith(-1, "出错了"), kArticleURL, std::string(kArticleURL) + "?uid=7"},
        {envelopeWith(1, "", shortLinkBytes(" ")), kArticleURL, std::string(kArticleURL) + "?uid=7"},
        {envelopeWith(-1, "出错了"), "http://a.example/p?id=9", "http://a.example/p?id=9&uid=7"},
    };
    size_t asked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shared);
        server.answer(kShortPath, c.reply);
        auto item = record(c.url);
        EXPECT_EQ(copiedLink(item), std::optional<std::string>(c.shared));
        EXPECT_EQ(copiedLink(item), std::optional<std::string>(c.shared));
        // Nothing is stored on the record after a fallback, so each of the two copies asks again
        // and the count grows by two per case.
        asked += 2;
        EXPECT_EQ(server.requestCount(kShortPath), asked);
        EXPECT_FALSE(item->shortURL());
    }

    // A record that knows only its article's id has no address to fall back to: no link at all.
    auto bare = std::make_shared<ShareArticleItem>();
    bare->setAid(10);
    MArticle::shareArticle(bare, SharePlatformQQ, root, nullptr);
    ASSERT_TRUE(runUntil([&] { return !social->posts.empty(); }));
    EXPECT_FALSE(social->posts[0].post.link);
    EXPECT_FALSE(bare->shareURL());
}

TEST_F(MArticleShareTest, SocialShareCompletesWithTheClientsAnswer) {
    testsupport::logIn(7, "token-7");
    server.answer(kShortPath, envelopeWith(1, "", shortLinkBytes("http://t.example/9")));
    std::vector<bool> answers;
    // The fake client is scripted to report failure, and the completion must receive false.
    social->scriptPostResponse(sdk::kSocialResponseFailed);
    MArticle::shareArticle(record(), SharePlatformQzone, root, [&](bool ok) { answers.push_back(ok); });
    ASSERT_TRUE(runUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<bool>{false});
    ASSERT_EQ(social->posts.size(), 1u);
    // A Qzone share posts to the qzone platform, with the intro as the post text and the title in
    // the share data.
    EXPECT_EQ(social->posts[0].platform, "qzone");
    EXPECT_EQ(social->posts[0].post.text, "导语");
    EXPECT_EQ(social->posts[0].shareData.title, std::optional<std::string>("标题"));
}

}  // namespace
}  // namespace tvk
