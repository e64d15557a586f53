/*
 * Exercises the settings screen, pushed in a fresh navigation stack presented over the fixture's
 * home screen. Helpers find a row by its title label and read its subtitle. A scripted server, the
 * shared image cache, the globally loaded app config, a recording URL opener and a scripted web
 * engine supply the replies, sizes, pages and opened addresses. The tests cover the cache-size row
 * and its clear confirmation, and which rows open the login flow when logged out or push their
 * screens when logged in. They also cover the privacy page loading from a folder whose path needs
 * escaping, the about row choosing a configured page or the built-in screen, the rating row, and
 * logout with its confirmation.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "accounts/AboutVC.h"
#include "accounts/BindingVC.h"
#include "accounts/ChangePasswordVC.h"
#include "accounts/IdCardPhotoStore.h"
#include "accounts/SettingVC.h"
#include "accounts/UserInfoVC.h"
#include "core/store/StoreWriteQueue.h"
#include "core/util/AppVersion.h"
#include "core/util/StringUtils.h"
#include "platform/base/Bundle.h"
#include "platform/gfx/ImageCache.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/web/FileAddress.h"
#include "platform/web/ScriptedEngine.h"
#include "proto/GlobalInfo.pb.h"
#include "shell/AppConstants.h"
#include "shell/MGlobal.h"
#include "tests/accounts/LoginFlowFixture.h"
#include "tests/support/RecordingURLOpener.h"
#include "widgets/WebVC.h"

namespace {

using testsupport::envelopeWith;
using tvk::SettingVC;

class SettingVCTest : public testsupport::LoginFlowFixture {
  protected:
    // Puts the screen above a plain root controller and keeps the stack in `stack` so later checks
    // and pops act on it; each call builds a new stack.
    std::shared_ptr<SettingVC> open() {
        auto settings = std::make_shared<SettingVC>();
        stack = ui::NavigationController::make(std::make_shared<ui::ViewController>());
        stack->pushViewController(settings, false);
        home_->presentViewController(stack, false);
        settle();
        return settings;
    }
    // Scans every SettingCell the driver finds for an exact title match and returns the first one,
    // or null when none matches.
    tvk::SettingCell* row(const std::string& title) {
        for (auto* cell : driver().findAllByClass<tvk::SettingCell>()) {
            if (cell->titleLabel()->text() == title) return cell;
        }
        return nullptr;
    }
    void tapRow(const std::string& title) {
        auto* cell = row(title);
        ASSERT_NE(cell, nullptr) << title;
        tap(cell);
        settle();
    }
    std::string subtitle(const std::string& title) {
        auto* cell = row(title);
        // A missing row gives a marker text that never equals an expected subtitle, not even an
        // empty one.
        return cell ? cell->subTitleLabel()->text() : "<no row>";
    }
    void fillCache(size_t bytes) {
        // Puts a known number of bytes on disk under one image address.
        gfx::ImageCache::shared()->storeImage(gfx::Image::withColor(gfx::Color::white()), "http://img/a.jpg",
                                             base::Bytes(bytes, 'x'));
    }
    std::shared_ptr<ui::ViewController> shownTop() const { return stack->topViewController(); }
};

TEST_F(SettingVCTest, CacheRowShowsTheSizeAndClearsOnlyWhenAsked) {
    fillCache(2500000);
    // The test compares against the cache's own measured size, not the byte count it wrote.
    const auto size = gfx::ImageCache::shared()->diskSize();
    open();
    // The size is filled in later, so the test waits for a non-empty subtitle.
    waitUntil([&] { return !subtitle("清理缓存").empty(); });
    EXPECT_EQ(subtitle("清理缓存"), *tvk::byteStringForLength(size));
    EXPECT_EQ(subtitle("关于Tovika"), tvk::appVersion().value_or(""));

    tapRow("清理缓存");
    ASSERT_NE(ui::AlertView::topAlert(), nullptr);
    EXPECT_EQ(ui::AlertView::topAlert()->message(), "是否清除缓存?");
    // Declining keeps both the stored bytes and the shown size.
    tapText("否");
    settle();
    EXPECT_EQ(gfx::ImageCache::shared()->diskSize(), size);
    EXPECT_FALSE(subtitle("清理缓存").empty());

    tapRow("清理缓存");
    tapText("是");
    settle();
    EXPECT_EQ(gfx::ImageCache::shared()->diskSize(), 0u);
    // After clearing, the row shows no size at all.
    EXPECT_EQ(subtitle("清理缓存"), "");
}

TEST_F(SettingVCTest, AnEmptyCacheShowsNoSize) {
    gfx::ImageCache::shared()->clearDisk();
    auto settings = open();
    runFor(0.2);
    // An empty cache gives no size string rather than a zero size; 0.2 seconds gives the size
    // check time to finish.
    EXPECT_FALSE(settings->usedCacheString());
    EXPECT_EQ(subtitle("清理缓存"), "");
}

TEST_F(SettingVCTest, LoggedOutAccountRowsOpenTheLoginAndALoginShowsLogout) {
    auto settings = open();
    // Logged out, there is no logout button.
    EXPECT_EQ(driver().findByText("退出"), nullptr);
    for (const char* title : {"账号绑定", "编辑资料", "修改登录密码"}) {
        SCOPED_TRACE(title);
        tapRow(title);
        auto flow = std::dynamic_pointer_cast<ui::NavigationController>(stack->presentedViewController());
        ASSERT_NE(flow, nullptr);
        EXPECT_NE(std::dynamic_pointer_cast<tvk::LoginVC>(flow->topViewController()), nullptr);
        // The password row's login flow stays presented, so the loop ends with one flow open to
        // log in through.
        if (std::string(title) != "修改登录密码") {
            stack->dismissViewController(false);
            settle();
        }
    }
    auto login = std::dynamic_pointer_cast<tvk::LoginVC>(
        std::dynamic_pointer_cast<ui::NavigationController>(stack->presentedViewController())
            ->topViewController());
    server.answer("user/login", testsupport::loginReply(42, "token-42"));
    fill(login->phoneField(), "13800138000");
    fill(login->passwordField(), "secret1");
    tap(login->loginButton());
    waitUntil([&] { return tvk::MUser::currentUser() != nullptr; });
    settle();
    // A successful login dismisses the login flow, leaving settings on top with the logout button
    // shown.
    EXPECT_EQ(stack->presentedViewController(), nullptr);
    settle();
    EXPECT_NE(driver().findByText("退出"), nullptr) << "the logout button shows after the login";
    EXPECT_EQ(shownTop(), settings);
}

TEST_F(SettingVCTest, LoggedInRowsPushTheirScreens) {
    testsupport::logIn(42, "token-42");
    open();
    // Each row pairs a title with a check on the pushed screen's type. The privacy row also needs
    // the web screen's title to match.
    const std::vector<std::pair<std::string, std::function<bool(const std::shared_ptr<ui::ViewController>&)>>>
        cases = {
            {"账号绑定", [](auto& s) { return std::dynamic_pointer_cast<tvk::BindingVC>(s) != nullptr; }},
            {"编辑资料", [](auto& s) { return std::dynamic_pointer_cast<tvk::UserInfoVC>(s) != nullptr; }},
            {"修改登录密码",
             [](auto& s) { return std::dynamic_pointer_cast<tvk::ChangePasswordVC>(s) != nullptr; }},
            {"关于Tovika", [](auto& s) { return std::dynamic_pointer_cast<tvk::AboutVC>(s) != nullptr; }},
            {"隐私保护",
             [](auto& s) {
                 auto web = std::dynamic_pointer_cast<tvk::WebVC>(s);
                 return web && s->title() == "隐私保护";
             }},
        };
    for (const auto& [title, isExpected] : cases) {
        SCOPED_TRACE(title);
        tapRow(title);
        EXPECT_TRUE(isExpected(shownTop()));
        // Popping brings settings back on top before the next row is tapped.
        stack->popViewController(false);
        settle();
    }
}

TEST_F(SettingVCTest, ThePrivacyPageShowsFromAPackageWhoseFolderNameNeedsEscaping) {
    auto site = std::make_shared<web::ScriptedSite>();
    // Installs the scripted site as the web engine; each folder's page is registered on it below.
    web::ScriptedEngine::install(site);
    // The second name has spaces, a hash, a percent sign, a question mark, non-ASCII text and a
    // slash that makes a subfolder, all of which the file address must carry correctly.
    for (const char* folderName : {"resources", "my apps #1 100% ?/资源"}) {
        SCOPED_TRACE(folderName);
        // canonical resolves links in the home path, so the expected address matches the one built
        // from the bundle's location.
        const std::filesystem::path package = std::filesystem::canonical(home()) / "package" / folderName;
        std::filesystem::create_directories(package);
        // Copies the bundle's resources into the package folder, skipping files already there.
        std::filesystem::copy(
            base::Bundle::main().resourcePath(), package,
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
        // Points the main bundle at the copy so the settings screen builds its privacy address
        // from it.
        base::Bundle::setMainLocation({package, ""});
        const std::string page = web::fileAddress(package / "license.html");
        site->addPage(page, {});
        open();
        tapRow("隐私保护");
        auto web = std::dynamic_pointer_cast<tvk::WebVC>(shownTop());
        ASSERT_NE(web, nullptr);
        EXPECT_EQ(web->webView()->URL(), page);
        EXPECT_TRUE(web::isPackageFileAddress(web->webView()->URL()));
        // Dismissing the presented stack lets the next iteration open a fresh one.
        home_->dismissViewController(false);
        settle();
    }
}

TEST_F(SettingVCTest, AboutOpensTheConfiguredPageOrTheBuiltInScreen) {
    PBConfig config;
    // The first config names a page on the scripted server. The second is blank except for spaces,
    // and the test expects the built-in screen then.
    config.mutable_viewconfig()->set_abouturl(server.url("about.html"));
    server.answer("global/getConfig", envelopeWith(1, "", config.SerializePartialAsString()));
    bool loaded = false;
    // Waits for the config callback whatever its error, since the row reads the loaded config when
    // it is tapped.
    tvk::MGlobal::getAppConfigFromNet([&](std::optional<base::Error>) { loaded = true; });
    waitUntil([&] { return loaded; });
    open();
    tapRow("关于Tovika");
    auto web = std::dynamic_pointer_cast<tvk::WebVC>(shownTop());
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->title(), "关于Tovika");
    stack->popViewController(false);
    settle();

    config.mutable_viewconfig()->set_abouturl("  ");
    server.answer("global/getConfig", envelopeWith(1, "", config.SerializePartialAsString()));
    loaded = false;
    tvk::MGlobal::getAppConfigFromNet([&](std::optional<base::Error>) { loaded = true; });
    waitUntil([&] { return loaded; });
    // The same settings screen is reused; the row reads the new config at tap time.
    tapRow("关于Tovika");
    auto about = std::dynamic_pointer_cast<tvk::AboutVC>(shownTop());
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->versionLabel()->text(), "Tovika  v" + tvk::appVersion().value_or(""));
}

TEST_F(SettingVCTest, RatingOpensTheStorePageInTheDesktopsBrowser) {
    auto browser = std::make_shared<testsupport::RecordingURLOpener>();
    // The recording opener captures opened addresses instead of launching a browser.
    ui::Application::shared().setURLOpener(browser);
    open();
    tapRow("去评分");
    // Exactly one address, the store address, was opened.
    EXPECT_EQ(browser->opened, std::vector<std::string>{tvk::appStoreURL()});
}

TEST_F(SettingVCTest, LogoutAsksThenClosesTheSettingsLoggedOut) {
    testsupport::logIn(42, "token-42");
    // A stored card photo gives the logout something to remove.
    ASSERT_TRUE(tvk::IdCardPhotoStore::storePhoto("http://img.example/card.jpg", base::Bytes("card")));
    auto settings = open();
    tapText("退出");
    settle();
    // Cancelling keeps the user logged in and settings on top.
    tapText("取消");
    settle();
    EXPECT_NE(tvk::MUser::currentUser(), nullptr);
    EXPECT_EQ(shownTop(), settings);

    tapText("退出");
    settle();
    tapText("确定退出");
    settle();
    EXPECT_EQ(tvk::MUser::currentUser(), nullptr);
    EXPECT_NE(shownTop(), settings) << "the settings close themselves";
    // Logout also removes the logout footer.
    EXPECT_EQ(settings->tableView()->tableFooterView(), nullptr);
    tvk::finishStoreWrites();  // files are written and removed off the main thread
    EXPECT_FALSE(std::filesystem::exists(tvk::IdCardPhotoStore::folder())) << "the card photos went too";
}

}  // namespace
