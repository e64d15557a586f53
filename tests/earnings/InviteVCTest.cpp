/*
 * Drives the invite screen in a popup window, with a scripted web engine and a fake social client
 * installed in SetUp, so page loads and shared posts are recorded. configure writes the
 * introduction text, tutorial address and share title into the global app config before each open.
 * open builds the screen inside a new navigation controller and makes that controller the window's
 * root. The tests cover the header figures across login and logout, how the introduction is loaded
 * (packaged page or server HTML), the navigation policy of that web view, sharing the member's
 * invite link, and opening the tutorial.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "accounts/MUser.h"
#include "earnings/InviteVC.h"
#include "platform/base/Bundle.h"
#include "platform/base/NotificationCenter.h"
#include "platform/sdk/Clients.h"
#include "platform/sdk/FakeSocialClient.h"
#include "platform/ui/NavigationController.h"
#include "platform/web/FileAddress.h"
#include "platform/web/ScriptedEngine.h"
#include "shell/MGlobalMemCache.h"
#include "shell/SharePlatform.h"
#include "tests/support/Session.h"
#include "tests/widgets/PopupWindowFixture.h"
#include "widgets/MXPopover.h"
#include "widgets/WebVC.h"

namespace tvk {
namespace {

class InviteVCTest : public testsupport::PopupWindowFixture {
  protected:
    void SetUp() override {
        PopupWindowFixture::SetUp();
        // Both are installed before any open, so each screen built in the test picks them up.
        web::ScriptedEngine::install(site);
        sdk::Clients::setSocial(social);
    }

    // Each call replaces the whole app config, so only these three view settings are set. The
    // tutorial address is the page the skills button later pushes.
    void configure(const std::string& intro) {
        PBConfig config;
        config.mutable_viewconfig()->set_inviteviewintrostring(intro);
        config.mutable_viewconfig()->set_invitetutorialurl("http://127.0.0.1:1/page/invite-tutorial.html");
        config.mutable_viewconfig()->set_inviteusertitleforshare("一起来读文章赚零花钱");
        MGlobalMemCache::instance()->setAppConfig(std::make_shared<const PBConfig>(config));
    }

    // These fields feed the header: 128.5 shows as "128.50", yesterday's 3.2 as "3.20元", and the
    // counts 2 and 17 carry "人".
    PBUser member() {
        PBUser user;
        user.set_uid(10001);
        user.set_inviteincome(128.5f);
        user.set_yesterdayinviteincome(3.2f);
        user.set_yesterdayinviteamount(2);
        user.set_inviteamount(17);
        user.set_inviteurl("http://i.example/invite?u=10001");
        return user;
    }

    // Each call replaces both the screen and its navigation controller, so a loop can open a fresh
    // screen for each case. The half-second run lets the first page load.
    std::shared_ptr<InviteVC> open() {
        invite = std::make_shared<InviteVC>();
        navigation = ui::NavigationController::make(invite);
        navigation->setTitle("邀请");
        window().setRootViewController(navigation);
        window().layoutIfNeeded();
        runFor(0.5);
        return invite;
    }

    // The cast holds because the engine behind the web view is the scripted one installed in
    // SetUp.
    web::ScriptedEngine& engine() { return dynamic_cast<web::ScriptedEngine&>(invite->webView()->engine()); }

    // The order is invite code, total, yesterday's income, yesterday's new followers, then all
    // followers.
    std::vector<std::string> figures() {
        auto& h = *invite->header();
        return {h.idLabel()->text(), h.moneyLabel()->text(), h.yesterdayLabel()->text(),
                h.yesterdayFollowerLabel()->text(), h.followerLabel()->text()};
    }

    std::shared_ptr<web::ScriptedSite> site = std::make_shared<web::ScriptedSite>();
    std::shared_ptr<sdk::FakeSocialClient> social = std::make_shared<sdk::FakeSocialClient>();
    std::shared_ptr<InviteVC> invite;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(InviteVCTest, FiguresFollowLoginAndLogout) {
    configure("");
    open();
    EXPECT_EQ(invite->title(), "邀请");
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    // While logged out, the code and total are empty and the other three figures show dashes.
    const std::vector<std::string> placeholders = {"", "", "--.--元", "--人", "--人"};
    EXPECT_EQ(figures(), placeholders);
    EXPECT_FALSE(invite->header()->loginButton()->isHidden());
    EXPECT_TRUE(invite->header()->loginView()->isHidden());

    // Logging in elsewhere: the notification brings the member's figures.
    testsupport::logIn(member(), "token");
    base::NotificationCenter::defaultCenter().post(kUserDidLoginNotificationKey);
    // The invite code is the member's uid, and the money is shown with two decimals.
    EXPECT_EQ(figures(), (std::vector<std::string>{"您的邀请码：10001", "128.50", "3.20元", "2人", "17人"}));
    EXPECT_TRUE(invite->header()->loginButton()->isHidden());
    EXPECT_FALSE(invite->header()->loginView()->isHidden());

    testsupport::logOut();
    base::NotificationCenter::defaultCenter().post(kUserDidLogoutNotificationKey);
    EXPECT_EQ(figures(), placeholders);
}

TEST_F(InviteVCTest, TheServersIntroductionRunsNoScriptAndOpensNoAppView) {
    struct Case {
        std::string intro;
        bool packaged;
    };
    // Text that is empty or only whitespace falls back to the packaged page; only real text is
    // loaded as HTML.
    for (const Case& c : {Case{" \t ", true}, Case{"", true}, Case{"<p>邀请好友</p>", false}}) {
        configure(c.intro);
        // The packaged introduction is invite_content.html from the main bundle. It and the about
        // page are registered with the scripted site so loads of them succeed.
        auto packaged = base::Bundle::main().pathForResource("invite_content", "html");
        ASSERT_TRUE(packaged);
        site->addPage(web::fileAddress(*packaged), {});
        site->addPage("http://127.0.0.1:1/page/about.html", {});
        open();
        // The packaged page is loaded by its file address, and no HTML string is handed to the
        // engine.
        if (c.packaged) {
            EXPECT_TRUE(engine().loadedHTML().empty());
            EXPECT_EQ(engine().currentURL(), web::fileAddress(*packaged));
            continue;
        }
        // Server text goes in as exactly one HTML load, with scripts turned off.
        ASSERT_EQ(engine().loadedHTML().size(), 1u);
        const std::string& html = engine().loadedHTML()[0];
        EXPECT_FALSE(engine().scriptsEnabled());
        EXPECT_NE(html.find("<p>邀请好友</p>"), std::string::npos);
        // A link into the app goes nowhere; a web link opens in place.
        engine().followLink("tovika://article/12");
        runFor(0.5);
        EXPECT_EQ(engine().currentURL(), "about:blank");
        EXPECT_EQ(navigation->viewControllers().size(), 1u);
        engine().followLink("http://127.0.0.1:1/page/about.html");
        runFor(0.5);
        EXPECT_EQ(engine().currentURL(), "http://127.0.0.1:1/page/about.html");
    }
}

TEST_F(InviteVCTest, ThePackagedIntroShowsFromAFolderWhoseNameNeedsEscaping) {
    // The home path is made canonical so the expected address matches the resolved one. The folder
    // name holds spaces, '#', '%', '?' and non-ASCII characters, all of which need escaping in a
    // file address.
    const std::filesystem::path package = std::filesystem::canonical(home()) / "my apps #1 100% ?" / "资源";
    std::filesystem::create_directories(package);
    // The whole resource tree is copied, and setMainLocation then points the bundle at the copy,
    // so invite_content.html is found there.
    std::filesystem::copy(base::Bundle::main().resourcePath(), package,
                          std::filesystem::copy_options::recursive);
    base::Bundle::setMainLocation({package, ""});
    configure("");
    const std::string page = web::fileAddress(package / "invite_content.html");
    site->addPage(page, {});
    open();
    EXPECT_EQ(engine().currentURL(), page);
    // The escaped address is still recognised as a packaged file.
    EXPECT_TRUE(web::isPackageFileAddress(engine().currentURL()));
}

// Once shown, the introduction moves only for the member's taps on its web links: no refresh or
// script takes it elsewhere. Its frames show web pages only.
TEST_F(InviteVCTest, TheIntroductionStaysOnItsPage) {
    using web::NavigationPolicy;
    using web::NavigationType;
    // The entries whose action carries false as a third value are the frame cases: web frames are
    // allowed and app frames are cancelled.
    const std::string page = "http://127.0.0.1:1/page/about.html";
    const struct {
        const char* name;
        web::NavigationAction action;
        NavigationPolicy expected;
    } cases[] = {
        {"a tapped web link", {page, NavigationType::LinkActivated}, NavigationPolicy::Allow},
        {"a tapped app link",
         {"tovika://article/12", NavigationType::LinkActivated},
         NavigationPolicy::Cancel},
        {"a refresh", {page, NavigationType::Other}, NavigationPolicy::Cancel},
        {"a script's blank page", {"about:blank", NavigationType::Other}, NavigationPolicy::Cancel},
        {"a web frame", {page, NavigationType::Other, false}, NavigationPolicy::Allow},
        {"an app frame", {"tovika://article/12", NavigationType::Other, false}, NavigationPolicy::Cancel},
    };
    configure("<p>邀请好友</p>");
    open();
    // Loading the server HTML leaves the view on about:blank, the page every case below is decided
    // from.
    ASSERT_EQ(engine().currentURL(), "about:blank");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The value stays empty until the handler calls back, so a handler that never answers
        // fails the comparison instead of passing it.
        std::optional<NavigationPolicy> decided;
        invite->decidePolicyForNavigationAction(*invite->webView(), c.action,
                                                [&](NavigationPolicy policy) { decided = policy; });
        EXPECT_EQ(decided, c.expected);
    }
}

TEST_F(InviteVCTest, InviteSharesTheMembersLinkAndSkillsOpensTheTutorial) {
    configure("");
    testsupport::logIn(member(), "token");
    open();
    // The invite button opens a popover. Waiting its move time plus 0.1 s lets the animation
    // finish before looking for the share row.
    driver().tap(driver().findByText("立即收徒"));
    runFor(MXPopover::kMoveDuration + 0.1);
    ASSERT_TRUE(driver().findByText("分享收徒链接"));
    // The Qzone row is found by its share platform tag, and the fake client records the resulting
    // post.
    ASSERT_TRUE(driver().tap(driver().findByTag(SharePlatformQzone)));
    runFor(MXPopover::kMoveDuration + 0.1);
    ASSERT_EQ(social->posts.size(), 1u);
    EXPECT_EQ(social->posts[0].post.link, std::optional<std::string>("http://i.example/invite?u=10001"));

    runFor(10);
    driver().tap(driver().findByText("收徒技巧"));
    runFor(1);
    // The skills button pushes a WebVC for the tutorial address set in configure.
    auto page = std::dynamic_pointer_cast<WebVC>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->urlString(), "http://127.0.0.1:1/page/invite-tutorial.html");
    EXPECT_FALSE(invite->hidesBottomBarWhenPushed());
}

}  // namespace
}  // namespace tvk
