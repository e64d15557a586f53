/*
 * Tests the invite share of MMoney, which gives each share platform either the logged-in member's
 * QR code or their invite link, and what the member sees after picking a target. The first test
 * calls inviteShareContentForPlatform directly against a login response placed in MUserStatic.
 * InviteShareTest drives the real picker in a popup window. Its SetUp installs a fake social
 * client, a test server that serves a blue PNG as the QR code, an app config carrying the share
 * title, and a logged-in user. Each of its tests calls pick, then checks the recorded posts, the
 * presented sheet, the pasteboard or the hub text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "accounts/MUserStatic.h"
#include "earnings/MMoney.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/sdk/Clients.h"
#include "platform/sdk/FakeSocialClient.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ViewController.h"
#include "shell/MGlobalMemCache.h"
#include "shell/MShare.h"
#include "tests/support/Session.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServer.h"
#include "tests/widgets/PopupWindowFixture.h"
#include "widgets/HubHelper.h"
#include "widgets/MXPopover.h"

namespace {

using tvk::MMoney;

using MMoneyShareTest = testsupport::TestEnvironment;

// Each case pairs a platform number with the expected content, written as a (QR code, link) pair.
// Platforms 0 and 7 expect an empty content even while a member is logged in.
TEST_F(MMoneyShareTest, InviteShareCarriesTheLinkOrTheQrCodeOfTheMemberOfTheMoment) {
    const std::string link = "http://i.example/invite?u=42";
    const std::string qrCode = "http://i.example/qr/42.png";
    struct Case {
        int platform;
        MMoney::InviteShareContent content;
    };
    const Case cases[] = {
        {1, {qrCode, std::nullopt}},
        {2, {qrCode, std::nullopt}},
        {3, {std::nullopt, link}},
        {4, {std::nullopt, link}},
        {5, {qrCode, std::nullopt}},
        {6, {std::nullopt, link}},
        {0, {}},
        {7, {}},
    };
    auto login = std::make_shared<PBUserLoginResponse>();
    login->mutable_user()->set_uid(42);
    login->mutable_user()->set_inviteurl(link);
    login->mutable_user()->set_qrcodeurl(qrCode);
    // The content is read from this singleton when inviteShareContentForPlatform is called, so
    // clearing the response below changes every result without rebuilding anything.
    tvk::MUserStatic::instance()->setLoginResponse(login);
    for (const auto& c : cases)
        EXPECT_EQ(MMoney::inviteShareContentForPlatform(c.platform), c.content) << c.platform;
    // With no login response, every platform, including those that returned a QR code or link
    // above, must yield the default content.
    tvk::MUserStatic::instance()->setLoginResponse(nullptr);
    for (const auto& c : cases)
        EXPECT_EQ(MMoney::inviteShareContentForPlatform(c.platform), MMoney::InviteShareContent());
}

class InviteShareTest : public testsupport::PopupWindowFixture {
  protected:
    void SetUp() override {
        PopupWindowFixture::SetUp();
        // The fake client is installed before any share, so posts land in social->posts, where
        // tests can read them, and their responses can be scripted.
        sdk::Clients::setSocial(social);
        window_->setRootViewController(root);
        server = std::make_unique<testsupport::TestServer>();
        // The QR image is one solid blue colour, so a shared image whose first pixel is blue must
        // have come from this download.
        server->answer("qr/42.png",
                       testsupport::Reply::raw(*gfx::encodePNG(gfx::Image::withColor(gfx::Color::blue()))));
        PBConfig config;
        // This title is expected as the post text of a link share, as
        // QzoneGetsTheInviteLinkAndASuccessSaysSo checks.
        config.mutable_viewconfig()->set_inviteusertitleforshare("一起来读文章赚零花钱");
        tvk::MGlobalMemCache::instance()->setAppConfig(std::make_shared<const PBConfig>(config));
        PBUser user;
        user.set_uid(42);
        user.set_inviteurl("http://i.example/invite?u=42");
        user.set_qrcodeurl(server->url("qr/42.png"));
        // The user's QR URL points at the running test server, so the server must exist before
        // logIn.
        testsupport::logIn(user, "token-42");
    }
    void TearDown() override {
        // The server is destroyed before the base teardown closes the window.
        server.reset();
        PopupWindowFixture::TearDown();
    }

    // Opens the invite share and picks the target in the picker.
    void pick(int target) {
        MMoney::shareInviteURLWithVC(root);
        // Waiting one popover move plus 0.1 s lets the picker finish appearing before its title is
        // looked up.
        runFor(tvk::MXPopover::kMoveDuration + 0.1);
        auto* title = driver().findByText("分享收徒链接");
        ASSERT_TRUE(title);
        // Each picker target is found by a tag equal to its platform value.
        ASSERT_TRUE(driver().tap(driver().findByTag(target)));
        // A second wait lets the picker leave and the chosen share start before the caller checks
        // results.
        runFor(tvk::MXPopover::kMoveDuration + 0.1);
    }
    std::string hubText() {
        auto hub = tvk::HubHelper::visibleHub();
        // An empty string means no hub is visible, which is how tests assert that nothing was
        // shown.
        return hub ? hub->text() : std::string();
    }

    std::shared_ptr<sdk::FakeSocialClient> social = std::make_shared<sdk::FakeSocialClient>();
    std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();
    std::unique_ptr<testsupport::TestServer> server;
};

TEST_F(InviteShareTest, MomentsGetTheQrCodeImageAndNoLink) {
    pick(tvk::SharePlatformWechatTimeline);
    // The Moments share is presented only after the QR image has been downloaded, so the test
    // waits for it instead of checking at once.
    ASSERT_TRUE(runUntil([&] { return root->presentedViewController() != nullptr; }));
    auto sheet = std::dynamic_pointer_cast<ui::ActivityViewController>(root->presentedViewController());
    ASSERT_TRUE(sheet);
    // A single image item means the link is not shared alongside the QR code.
    ASSERT_EQ(sheet->activityItems().size(), 1u);
    ASSERT_EQ(sheet->activityItems()[0].kind, ui::ActivityItem::Kind::Image);
    EXPECT_EQ(sheet->activityItems()[0].image->pixels().pixelAt(0, 0), gfx::Color::blue());
}

TEST_F(InviteShareTest, QzoneGetsTheInviteLinkAndASuccessSaysSo) {
    pick(tvk::SharePlatformQzone);
    ASSERT_EQ(social->posts.size(), 1u);
    EXPECT_EQ(social->posts[0].platform, "qzone");
    EXPECT_EQ(social->posts[0].post.link, std::optional<std::string>("http://i.example/invite?u=42"));
    EXPECT_EQ(social->posts[0].post.text, "一起来读文章赚零花钱");
    EXPECT_EQ(social->posts[0].shareData.title, std::optional<std::string>("收徒链接"));
    // The success hub appears shortly after the post, so the test runs the loop briefly before
    // reading it.
    runFor(0.1);
    EXPECT_EQ(hubText(), "分享成功");

    // A failed post shows nothing here.
    runFor(10);
    // The scripted failure applies to the next post, the QQ share below.
    social->scriptPostResponse(sdk::kSocialResponseFailed);
    pick(tvk::SharePlatformQQ);
    runFor(0.1);
    EXPECT_EQ(hubText(), "");
}

TEST_F(InviteShareTest, CopyLinkCopiesTheInviteLinkAndALoggedOutMemberHasNoneToCopy) {
    pick(tvk::SharePlatformCopyLink);
    EXPECT_EQ(ui::Pasteboard::general().string(), std::optional<std::string>("http://i.example/invite?u=42"));
    EXPECT_EQ(hubText(), "复制链接成功!");

    // As above, this waits out the earlier success hub.
    runFor(10);
    testsupport::logOut();
    pick(tvk::SharePlatformCopyLink);
    // After logout the pasteboard still holds the earlier link, so the failed copy left it
    // unchanged.
    EXPECT_EQ(ui::Pasteboard::general().string(), std::optional<std::string>("http://i.example/invite?u=42"));
    EXPECT_EQ(hubText(), "复制链接失败!");
}

TEST_F(InviteShareTest, ALoggedOutMemberWhoSharesAnywayPostsNeitherLinkNorQrCode) {
    testsupport::logOut();
    pick(tvk::SharePlatformQQ);
    auto alert = ui::AlertView::topAlert();
    ASSERT_TRUE(alert);
    alert->tapButton("继续分享");
    // The post is made only after the login-offer delay, so the loop runs just past it.
    runFor(tvk::MShare::kLoginOfferDelay + 0.01);
    ASSERT_EQ(social->posts.size(), 1u);
    EXPECT_FALSE(social->posts[0].post.link);
    EXPECT_EQ(social->posts[0].shareData.qqMessageType, sdk::kQQMessageTypeImage);
    // The post carries an image exactly when the fallback image exists, since no QR code is
    // available while logged out.
    EXPECT_EQ(social->posts[0].post.image.has_value(),
              ui::Image::imageNamed(tvk::MShare::kFallbackImageName).has_value());
}

}  // namespace
