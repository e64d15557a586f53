/*
 * Tests MShare in a popup window fixture against a FakeSocialClient that SetUp installs. start()
 * registers the social key and three adapters, and the package must declare their return schemes.
 * openShareToobarWithTitle shows a six-target picker in the shared popover. shareTitle then takes
 * a path that depends on the target: WeChat targets hand the link or image to a system activity
 * sheet, QQ and Qzone post through the client, Sina first shows a ShareView card for a comment,
 * and copy-link writes the pasteboard. A logged-out member is first offered the login, and
 * MShareImageTest adds a server for an image that is fetched before posting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/LoginVC.h"
#include "config/BuildConfig.h"
#include "platform/base/Bundle.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/gfx/ImageLoader.h"
#include "platform/sdk/Clients.h"
#include "platform/sdk/FakeSocialClient.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/KeyCommands.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewRenderer.h"
#include "shell/AppConstants.h"
#include "shell/MShare.h"
#include "shell/ShareToobar.h"
#include "shell/ShareView.h"
#include "tests/support/Session.h"
#include "tests/support/TestServer.h"
#include "tests/widgets/PopupWindowFixture.h"
#include "widgets/HubHelper.h"
#include "widgets/MXPopover.h"

namespace tvk {
namespace {

using testsupport::Reply;

// Link shared by default; tests compare the posted link, the sheet item and the pasteboard against
// it.
constexpr const char* kLink = "http://s.tovika.test/a/9";

class MShareTest : public testsupport::PopupWindowFixture {
  protected:
    // Installs the fake client, gives the window a root controller to present from, and logs in,
    // so shares go straight to their target unless a test logs out.
    void SetUp() override {
        PopupWindowFixture::SetUp();
        sdk::Clients::setSocial(social);
        window_->setRootViewController(root);
        testsupport::logIn(7, "token-7");
    }

    // Past every popup movement and fade.
    void settle() { runFor(MXPopover::kMoveDuration + 0.1); }
    // The picker and the Weibo card both live in the shared popover, which counts as showing while
    // its container view has a superview.
    bool popupShowing() { return MXPopover::instance()->containView()->superview() != nullptr; }
    // Returns an empty string when no hub is visible.
    std::string hubText() {
        auto hub = HubHelper::visibleHub();
        return hub ? hub->text() : std::string();
    }

    // Shares with the given link and no image address; the completion's answers are collected.
    void share(SharePlatform to, std::optional<std::string> url = kLink) {
        MShare::shareTitle("标题", "导语", std::nullopt, std::move(url), to, root,
                           [this](bool success) { answers.push_back(success); });
    }

    std::shared_ptr<sdk::FakeSocialClient> social = std::make_shared<sdk::FakeSocialClient>();
    std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();
    std::vector<bool> answers;
};

TEST_F(MShareTest, StartRegistersTheKeyAndTheThreeAdaptersInOrder) {
    MShare::start();
    EXPECT_TRUE(social->hasAppKey());
    EXPECT_EQ(social->registrationOrder,
              (std::vector<sdk::SocialAdapter>{sdk::SocialAdapter::QQ, sdk::SocialAdapter::Sina,
                                               sdk::SocialAdapter::Wechat}));
    // QQ is registered with the client's default web address, and Sina with the callback host plus
    // the "/sina2/callback" path.
    EXPECT_EQ(social->registration(sdk::SocialAdapter::QQ),
              (sdk::SocialAdapterRegistration{qqAppId(), qqAppKey(), social->defaultWebAddress()}));
    EXPECT_EQ(social->registration(sdk::SocialAdapter::Sina),
              (sdk::SocialAdapterRegistration{weiboAppKey(), weiboAppSecret(),
                                              social->callbackHostAddress() + "/sina2/callback"}));
    EXPECT_FALSE(social->registration(sdk::SocialAdapter::Wechat)->appId.empty());

    // handleOpenURL hands the URL to the client and returns the client's answer.
    social->scriptOpenURLAnswer(true);
    EXPECT_TRUE(MShare::handleOpenURL("wx5b1d0a4c8e2f7b36://oauth?code=1"));
    EXPECT_EQ(social->openedURLs, std::vector<std::string>{"wx5b1d0a4c8e2f7b36://oauth?code=1"});
}

TEST_F(MShareTest, ThePackageDeclaresTheSchemesThroughWhichWechatQqAndWeiboReturn) {
    std::vector<std::string> firstSchemes;
    for (const auto& schemes : base::Bundle::main().urlTypeSchemes()) {
        // Only the first scheme of each URL type counts, which matches the rule MGlobal uses to
        // accept a configured WeChat key.
        if (!schemes.empty()) firstSchemes.push_back(schemes.front());
    }
    for (const std::string& scheme :
         {std::string(config::kWeChatAppId), "tencent" + qqAppId(), "wb" + weiboAppKey()}) {
        EXPECT_NE(std::find(firstSchemes.begin(), firstSchemes.end(), scheme), firstSchemes.end()) << scheme;
    }
    const base::Value& queried =
        base::Bundle::main().objectForInfoDictionaryKey("LSApplicationQueriesSchemes");
    ASSERT_TRUE(queried.array());
    // Two schemes are listed as ones the app may query.
    EXPECT_EQ(queried.array()->size(), 2u);
}

TEST_F(MShareTest, PickerShowsTheSixTargetsInOrderAndLooksLikeAShareSheet) {
    // A label behind the sheet gives the screenshot something to cover.
    auto content = ui::Label::make({20, 100, 335, 40});
    content->setText("今日热点：分享文章赚取收益");
    window().addSubview(content);
    // A null completion is accepted when the picker is opened.
    auto sheet = MShare::openShareToobarWithTitle("分享到", nullptr);
    ASSERT_TRUE(sheet);
    settle();
    EXPECT_EQ(sheet->titleLabel()->text(), "分享到");
    // The sheet sits along the bottom of the 375 by 667 window, so its top is 667 minus its
    // height.
    EXPECT_EQ(sheet->frame(), (gfx::Rect{0, 667 - ShareToobar::kHeight, 375, ShareToobar::kHeight}));
    const std::vector<std::string> labels = {"微信朋友圈", "微信好友", "QQ好友",
                                             "QQ空间",     "新浪微博", "复制链接"};
    const std::vector<std::string> icons = {"pic_share_friends", "pic_share_weixin", "pic_share_tencent",
                                            "pic_share_zone",    "pic_share_sina",   "pic_share_copy_link"};
    ASSERT_EQ(sheet->buttonViews().size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const ShareButtonView& button = *sheet->buttonViews()[i];
        SCOPED_TRACE(labels[i]);
        // Tags run from 1 to 6 in picker order, and each tag equals the SharePlatform value that
        // tapping it reports.
        EXPECT_EQ(button.tag(), static_cast<int>(i + 1));
        EXPECT_EQ(button.label()->text(), labels[i]);
        ASSERT_TRUE(button.imageView()->image());
        EXPECT_EQ(button.imageView()->image()->name(), icons[i]);
        const double h = button.bounds().size.height;
        // The icon fills the button except for the bottom 30 points, where the label starts, and
        // every button ends above the cancel button.
        EXPECT_EQ(button.imageView()->frame(), (gfx::Rect{0, 0, button.bounds().size.width, h - 30}));
        EXPECT_EQ(button.label()->frame().origin.y, h - 30);
        EXPECT_LE(button.frame().maxY(), sheet->cancelButton()->frame().minY());
    }
    EXPECT_TRUE(ui::writeScreenshot(window(), "share-picker"));
}

TEST_F(MShareTest, ATargetTapClosesThePickerAndThenReportsTheTarget) {
    for (int tag = 1; tag <= 6; ++tag) {
        SCOPED_TRACE(tag);
        std::vector<SharePlatform> picked;
        MShare::openShareToobarWithTitle("分享到", [&](SharePlatform p) { picked.push_back(p); });
        settle();
        ASSERT_TRUE(driver().tap(driver().findByTag(tag)));
        // Right after the tap nothing has been reported; the target arrives only once the popup
        // has finished closing.
        EXPECT_TRUE(picked.empty());
        settle();
        EXPECT_EQ(picked, std::vector<SharePlatform>{static_cast<SharePlatform>(tag)});
        EXPECT_FALSE(popupShowing());
    }
}

TEST_F(MShareTest, CancelOrATapOutsideClosesThePickerWithoutAChoice) {
    int picked = 0;
    auto sheet = MShare::openShareToobarWithTitle("分享到", [&](SharePlatform) { ++picked; });
    settle();
    // Cancel and a tap outside the sheet each close it, and neither one calls the completion.
    ASSERT_TRUE(driver().tap(sheet->cancelButton()));
    settle();
    EXPECT_FALSE(popupShowing());

    MShare::openShareToobarWithTitle("分享到", [&](SharePlatform) { ++picked; });
    settle();
    driver().tapAt({10, 10});
    settle();
    EXPECT_FALSE(popupShowing());
    EXPECT_EQ(picked, 0);
}

TEST_F(MShareTest, WechatTargetsHandTheLinkOrElseTheImageToTheShareSheetAndNeverComplete) {
    for (SharePlatform to : {SharePlatformWechatTimeline, SharePlatformWechatSession}) {
        SCOPED_TRACE(to);
        share(to);
        auto sheet = std::dynamic_pointer_cast<ui::ActivityViewController>(root->presentedViewController());
        ASSERT_TRUE(sheet);
        ASSERT_EQ(sheet->activityItems().size(), 1u);
        // With a link, the sheet gets the URL as its only item, and the listed activity types are
        // excluded from it.
        EXPECT_EQ(sheet->activityItems()[0].kind, ui::ActivityItem::Kind::URL);
        EXPECT_EQ(sheet->activityItems()[0].text, kLink);
        for (const char* type : {ui::ActivityType::Message, ui::ActivityType::Mail, ui::ActivityType::Print,
                                 ui::ActivityType::CopyToPasteboard, ui::ActivityType::AssignToContact,
                                 ui::ActivityType::SaveToCameraRoll, ui::ActivityType::AddToReadingList,
                                 ui::ActivityType::PostToVimeo, ui::ActivityType::AirDrop})
            EXPECT_TRUE(sheet->isExcluded(type)) << type;
        // Performing an activity on the sheet produces no completion and no client post, as the
        // checks after the loop show.
        EXPECT_TRUE(sheet->performActivity("com.tencent.xin.sharetimeline"));
        runFor(1);
    }
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(social->posts.empty());

    // Without a link only the image goes; with neither there is no sheet at all.
    MShare::openActivityShareViewWithVC(*root, std::nullopt,
                                        ui::Image(gfx::Image::withColor(gfx::Color::red())));
    auto sheet = std::dynamic_pointer_cast<ui::ActivityViewController>(root->presentedViewController());
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->activityItems().size(), 1u);
    EXPECT_EQ(sheet->activityItems()[0].kind, ui::ActivityItem::Kind::Image);
    sheet->cancel();
    runFor(1);
    // A string that is not a link and no image give no sheet at all.
    MShare::openActivityShareViewWithVC(*root, "not a link", std::nullopt);
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(MShareTest, SocialTargetsPostThroughTheClientAndCompleteWithItsAnswer) {
    struct Case {
        SharePlatform to;
        int responseCode;
        const char* platform;
        bool success;
    };
    const Case cases[] = {
        {SharePlatformQQ, sdk::kSocialResponseSuccess, "qq", true},
        {SharePlatformQQ, sdk::kSocialResponseFailed, "qq", false},
        {SharePlatformQzone, sdk::kSocialResponseSuccess, "qzone", true},
        {SharePlatformQzone, sdk::kSocialResponseCancelled, "qzone", false},
        {SharePlatformSina, sdk::kSocialResponseSuccess, "sina", true},
        {SharePlatformSina, sdk::kSocialResponseNotInstalled, "sina", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform + std::to_string(c.responseCode));
        social->posts.clear();
        answers.clear();
        social->scriptPostResponse(c.responseCode);
        share(c.to);
        // Sina posts only after the card's done button is tapped.
        if (c.to == SharePlatformSina) {
            settle();
            auto* card = driver().findByClass<ShareView>();
            ASSERT_TRUE(card);
            ASSERT_TRUE(driver().tap(card->doneButton()));
        }
        ASSERT_EQ(social->posts.size(), 1u);
        const auto& post = social->posts[0];
        EXPECT_EQ(post.platform, c.platform);
        EXPECT_EQ(post.post.link, std::optional<std::string>(kLink));
        // The client keeps a weak pointer to the controller that presents its UI, and it must be
        // the root.
        EXPECT_EQ(post.presenter.lock(), root);
        if (c.to != SharePlatformSina) {
            EXPECT_EQ(post.post.text, "导语");
            EXPECT_EQ(post.shareData.url, std::optional<std::string>(kLink));
            EXPECT_EQ(post.shareData.title, std::optional<std::string>("标题"));
        }
        // The client answers later, never inside the call (the tap on the card pumps the loop).
        if (c.to != SharePlatformSina) {
            EXPECT_TRUE(answers.empty());
        }
        // The client's answer arrives after the popup settles, and success is true only for the
        // success response code.
        settle();
        EXPECT_EQ(answers, std::vector<bool>{c.success});
    }
}

TEST_F(MShareTest, EachQqAndQzonePostCarriesOnlyItsOwnLink) {
    share(SharePlatformQQ);
    share(SharePlatformQQ, std::nullopt);
    share(SharePlatformQzone);
    share(SharePlatformQzone, std::nullopt);
    ASSERT_EQ(social->posts.size(), 4u);
    // With a link a QQ post is a link message; without one it becomes an image message with no URL
    // and no link.
    EXPECT_EQ(social->posts[0].shareData.qqMessageType, sdk::kQQMessageTypeLink);
    EXPECT_EQ(social->posts[1].shareData.qqMessageType, sdk::kQQMessageTypeImage);
    EXPECT_EQ(social->posts[1].shareData.url, std::nullopt);
    EXPECT_EQ(social->posts[1].post.link, std::nullopt);
    EXPECT_EQ(social->posts[3].shareData.url, std::nullopt);
    // A Qzone post without a link keeps its title.
    EXPECT_EQ(social->posts[3].shareData.title, std::optional<std::string>("标题"));
}

TEST_F(MShareTest, WeiboCardPostsTheCommentOrElseARepostMark) {
    struct Case {
        const char* typed;
        std::optional<std::string> url;
        std::string text;
    };
    // The post text is the typed comment, or "转" when the comment is empty or blank, followed by
    // "//", the fixed tag, the title in 《》 and then the link if there is one.
    const Case cases[] = {
        {"", kLink, std::string("转//#Tovika#《标题》") + kLink},
        {"  \t", kLink, std::string("转//#Tovika#《标题》") + kLink},
        {"好文推荐", kLink, std::string("好文推荐//#Tovika#《标题》") + kLink},
        {"", std::nullopt, "转//#Tovika#《标题》"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        social->posts.clear();
        share(SharePlatformSina, c.url);
        settle();
        auto* card = driver().findByClass<ShareView>();
        ASSERT_TRUE(card);
        EXPECT_EQ(card->titleLabel()->text(), "标题");
        EXPECT_EQ(card->introLabel()->text(), "导语");
        // Text is typed through the keyboard, which needs the field tapped first; the empty case
        // is set directly, since there is nothing to type.
        if (*c.typed) {
            ASSERT_TRUE(driver().tap(card->textField()));
            ASSERT_TRUE(driver().typeText(c.typed));
        } else {
            card->textField()->setText(c.typed);
        }
        ASSERT_TRUE(driver().tap(card->doneButton()));
        ASSERT_EQ(social->posts.size(), 1u);
        EXPECT_EQ(social->posts[0].post.text, c.text);
        settle();
        EXPECT_FALSE(popupShowing());
        // Posting also closes the card and dismisses the keyboard.
        EXPECT_FALSE(ui::Keyboard::isVisible());
    }
}

TEST_F(MShareTest, WeiboCardTakesTheCommentOnceTheFieldIsTappedAndReturnSendsIt) {
    share(SharePlatformSina, kLink);
    settle();
    auto* card = driver().findByClass<ShareView>();
    ASSERT_TRUE(card);
    // Typing fails before the tap, because the card does not give its field the keyboard by
    // itself.
    EXPECT_FALSE(driver().typeText("好文")) << "the card does not give its field the keyboard by itself";
    ASSERT_TRUE(driver().tap(card->textField()));
    ASSERT_TRUE(driver().typeText("好文"));
    EXPECT_EQ(card->textField()->text(), "好文");
    // Return on the keyboard posts the same way the done button does.
    EXPECT_TRUE(ui::keys::pressReturn());
    ASSERT_EQ(social->posts.size(), 1u);
    EXPECT_EQ(social->posts[0].post.text, std::string("好文//#Tovika#《标题》") + kLink);
    settle();
    EXPECT_FALSE(popupShowing());
}

TEST_F(MShareTest, WeiboCardRisesAboveTheKeyboardAndCancelPostsNothing) {
    auto content = ui::Label::make({20, 100, 335, 40});
    content->setText("今日热点：分享文章赚取收益");
    window().addSubview(content);
    MShare::shareTitle("春季养生：这五种食物不能错过", "专家提醒，换季时节饮食要注意清淡，多吃应季蔬菜。",
                       std::nullopt, kLink, SharePlatformSina, root,
                       [this](bool s) { answers.push_back(s); });
    settle();
    auto* card = driver().findByClass<ShareView>();
    ASSERT_TRUE(card);
    // The card is centred in the 375 by 667 window at (187.5, 333.5) and does not take focus.
    EXPECT_EQ(card->center(), (gfx::Point{187.5, 333.5}));
    EXPECT_FALSE(card->textField()->isFirstResponder());
    EXPECT_EQ(card->layer().cornerRadius, 5);
    EXPECT_TRUE(ui::writeScreenshot(window(), "share-weibo-card"));

    // A tap outside the card does nothing.
    driver().tapAt({10, 10});
    settle();
    EXPECT_TRUE(popupShowing());

    // A tap on the field: the keyboard lifts the card from the centre.
    ASSERT_TRUE(driver().tap(card->textField()));
    runFor(ShareView::kKeyboardLiftDuration);
    // With the keyboard up, the card's centre rises by 120 points, from y 333.5 to 213.5.
    EXPECT_EQ(card->center(), (gfx::Point{187.5, 333.5 - 120}));
    ASSERT_TRUE(driver().tap(card->cancelButton()));
    settle();
    EXPECT_FALSE(popupShowing());
    EXPECT_FALSE(ui::Keyboard::isVisible());
    runFor(1);
    // Cancel posts nothing and never calls the completion.
    EXPECT_TRUE(social->posts.empty());
    EXPECT_TRUE(answers.empty());
}

TEST_F(MShareTest, CopyLinkCopiesWhenThereIsALinkAndSaysSoWhenThereIsNone) {
    testsupport::logOut();
    ui::Pasteboard::general().setString("earlier");
    // Without a link the pasteboard keeps its earlier text and the hub shows the error style.
    share(SharePlatformCopyLink, std::nullopt);
    EXPECT_EQ(ui::Pasteboard::general().string(), std::optional<std::string>("earlier"));
    EXPECT_EQ(hubText(), "复制链接失败!");
    EXPECT_EQ(HubHelper::visibleHub()->style(), HubStyle::Error);

    // Logged out as well: no login offer for a copy.
    share(SharePlatformCopyLink);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    EXPECT_EQ(ui::Pasteboard::general().string(), std::optional<std::string>(kLink));
    EXPECT_EQ(hubText(), "复制链接成功!");
    EXPECT_EQ(HubHelper::visibleHub()->style(), HubStyle::Success);
    runFor(5);
    // Copy-link never calls the completion, whether or not it succeeds.
    EXPECT_TRUE(answers.empty());
}

// While logged out, every target except copy-link first shows the login alert; "继续分享" goes on with
// the share and "马上登录" presents the login instead.
TEST_F(MShareTest, LoggedOutMembersAreOfferedTheLoginBeforeEveryOtherTarget) {
    testsupport::logOut();
    for (SharePlatform to : {SharePlatformWechatTimeline, SharePlatformWechatSession, SharePlatformQQ,
                             SharePlatformQzone, SharePlatformSina}) {
        for (const std::string button : {"马上登录", "继续分享"}) {
            SCOPED_TRACE(std::to_string(to) + button);
            social->posts.clear();
            share(to);
            auto alert = ui::AlertView::topAlert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title(), "温馨提示");
            EXPECT_EQ(alert->message(), "您还未登录，登录后分享才能获取收益。");
            EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{"马上登录", "继续分享"}));
            ASSERT_TRUE(alert->tapButton(button));
            // Either choice takes effect only after kLoginOfferDelay: nothing is presented or
            // posted 0.01 seconds before it, and the result shows 0.01 seconds after.
            runFor(MShare::kLoginOfferDelay - 0.01);
            EXPECT_FALSE(root->presentedViewController());
            EXPECT_TRUE(social->posts.empty());
            runFor(0.02);
            // What counts as shared depends on the target: the activity sheet for WeChat, the card
            // for Sina, and a client post for QQ and Qzone.
            const bool shares = button == "继续分享";
            const bool sheetShown = std::dynamic_pointer_cast<ui::ActivityViewController>(
                                        root->presentedViewController()) != nullptr;
            switch (to) {
                case SharePlatformWechatTimeline:
                case SharePlatformWechatSession:
                    EXPECT_EQ(sheetShown, shares);
                    break;
                case SharePlatformSina:
                    settle();
                    EXPECT_EQ(driver().findByClass<ShareView>() != nullptr, shares);
                    break;
                default:
                    EXPECT_EQ(social->posts.size(), shares ? 1u : 0u);
            }
            if (!shares) {
                // The login is a LoginVC at the top of a navigation controller; dismissing it
                // shares nothing afterwards.
                auto login =
                    std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
                ASSERT_TRUE(login);
                EXPECT_TRUE(std::dynamic_pointer_cast<LoginVC>(login->topViewController()));
                root->dismissViewController(false);
                settle();
                EXPECT_TRUE(social->posts.empty());
                EXPECT_FALSE(driver().findByClass<ShareView>());
            }
            // Closes any sheet or card left open so the next case starts with nothing presented.
            if (auto sheet =
                    std::dynamic_pointer_cast<ui::ActivityViewController>(root->presentedViewController()))
                sheet->cancel();
            if (auto* card = driver().findByClass<ShareView>()) driver().tap(card->cancelButton());
            settle();
        }
    }
}

class MShareImageTest : public MShareTest {
  protected:
    // The server starts after the base SetUp and serves a red PNG at "cover.png".
    void SetUp() override {
        MShareTest::SetUp();
        server = std::make_unique<testsupport::TestServer>();
        server->answer("cover.png", Reply::raw(*gfx::encodePNG(gfx::Image::withColor(gfx::Color::red()))));
    }
    // The server is freed before the base TearDown runs.
    void TearDown() override {
        server.reset();
        MShareTest::TearDown();
    }
    std::unique_ptr<testsupport::TestServer> server;
};

TEST_F(MShareImageTest, TheImageIsFetchedUnderTheSpinnerAndAFailedOneBecomesThePackagedLogo) {
    MShare::shareTitle("标题", "导语", server->url("cover.png"), kLink, SharePlatformQQ, root, nullptr);
    // The spinner hub shows while the image is being fetched, and no hub is visible a second after
    // the post.
    EXPECT_EQ(HubHelper::visibleHub()->style(), HubStyle::Spinner);
    ASSERT_TRUE(runUntil([&] { return !social->posts.empty(); }));
    ASSERT_TRUE(social->posts[0].post.image);
    EXPECT_EQ(social->posts[0].post.image->pixels().pixelAt(0, 0), gfx::Color::red());
    runFor(1);
    EXPECT_FALSE(HubHelper::visibleHub());

    // The server has no answer for this address, so the fetch fails and the post falls back to the
    // packaged image.
    MShare::shareTitle("标题", "导语", server->url("missing.png"), kLink, SharePlatformQzone, root, nullptr);
    ASSERT_TRUE(runUntil([&] { return social->posts.size() == 2; }));
    const auto logo = ui::Image::imageNamed(MShare::kFallbackImageName);
    // The packaged image may be absent, so only its presence and its name are compared.
    EXPECT_EQ(social->posts[1].post.image.has_value(), logo.has_value());
    if (logo) {
        EXPECT_EQ(social->posts[1].post.image->name(), logo->name());
    }
}

}  // namespace
}  // namespace tvk
