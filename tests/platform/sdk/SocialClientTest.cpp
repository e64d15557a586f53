/*
 * Exercises the social sharing client through its two implementations: LocalSocialClient, which
 * has no platform application to hand off to, and FakeSocialClient, which records every post,
 * sign-in and opened URL and answers with codes the test scripts beforehand. Every completion is
 * handed to the run loop, so a test checks that nothing arrived inside the call and then drives
 * runUntilIdle before reading the answer. Share data is a mutable record kept per platform and
 * copied into each fake post when it is made. Registrations are kept per adapter, and a fake
 * sign-in stores its account only once a success answer is delivered.
 */
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/FakeSocialClient.h"
#include "platform/sdk/LocalSocialClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace sdk;

class SocialClientTest : public testsupport::TestEnvironment {
  protected:
    // Catches the one response a completion delivers. The closure captures this, so each Answer
    // must stay in place and outlive the runUntilIdle that delivers into it, which is why every
    // test declares it in the same scope as that call.
    struct Answer {
        std::optional<SocialResponse> response;
        SocialClient::ResponseCompletion completion() {
            return [this](SocialResponse r) { response = std::move(r); };
        }
    };
};

TEST_F(SocialClientTest, LocalClientSaysTheApplicationIsMissingAndFailsEveryPostAndSignInLater) {
    auto window = ui::Window::make(ui::Screen::main().bounds());
    window->makeKeyAndVisible();
    LocalSocialClient client;
    const std::vector<std::pair<const char*, std::string>> posts = {
        {kSocialPlatformQQ, "没有安装QQ，请安装QQ后再分享。"},
        {kSocialPlatformQzone, "没有安装QQ，请安装QQ后再分享。"},
        {kSocialPlatformSina, "没有安装微博，请安装微博后再分享。"},
    };
    for (const auto& [platform, message] : posts) {
        SCOPED_TRACE(platform);
        Answer answer;
        // The third field is the link, as the fake's recorded post.link shows later, and the empty
        // braces are the default options.
        client.post(platform, {"text", std::nullopt, "http://127.0.0.1/a"}, {}, answer.completion());
        // The not-installed alert is raised synchronously, but the failure answer still waits for
        // the run loop.
        EXPECT_FALSE(answer.response);
        auto alert = ui::AlertView::topAlert();
        ASSERT_NE(alert, nullptr) << "the member sees that nothing was shared";
        EXPECT_EQ(alert->message(), message);
        runUntilIdle();
        ASSERT_TRUE(answer.response);
        EXPECT_EQ(answer.response->responseCode, kSocialResponseNotInstalled);
        EXPECT_TRUE(answer.response->error.has_value());
        // Closed without animation so the next platform's check of topAlert reads an alert raised
        // by that post.
        alert->dismissWithClickedButtonIndex(0, false);
    }

    Answer login;
    // The sign-in fails later as well, leaving no account behind and no URL that the client
    // accepts.
    client.login(kSocialPlatformWechatSession, {}, login.completion());
    EXPECT_FALSE(login.response);
    runUntilIdle();
    ASSERT_TRUE(login.response);
    EXPECT_NE(login.response->responseCode, kSocialResponseSuccess);
    EXPECT_EQ(client.account(kSocialPlatformWechatSession), std::nullopt);
    EXPECT_FALSE(client.handleOpenURL("wx0123://oauth?code=1"));
}

TEST_F(SocialClientTest, KeepsRegistrationsAndShareDataPerPlatform) {
    LocalSocialClient client;
    client.setAppKey("app-key");
    // Registering the same adapter twice keeps only the later entry, so appId reads "wx-new"
    // below, while an adapter never registered answers nullopt.
    client.registerAdapter(SocialAdapter::Wechat, {"wx-old", "old-secret", client.defaultWebAddress()});
    client.registerAdapter(SocialAdapter::Wechat, {"wx-new", "new-secret", client.defaultWebAddress()});
    // shareData returns a reference into the stored record, so the three separate assignments
    // build up one entry for this platform and leave every other platform at its default.
    client.shareData(kSocialPlatformQQ).url = "http://127.0.0.1/a";
    client.shareData(kSocialPlatformQQ).qqMessageType = kQQMessageTypeImage;
    client.shareData(kSocialPlatformQQ).title = "second";

    EXPECT_TRUE(client.hasAppKey());
    EXPECT_EQ(client.registration(SocialAdapter::Wechat)->appId, "wx-new");
    EXPECT_EQ(client.registration(SocialAdapter::QQ), std::nullopt);
    EXPECT_EQ(client.shareData(kSocialPlatformQQ),
              (SocialShareData{"http://127.0.0.1/a", "second", kQQMessageTypeImage}));
    EXPECT_EQ(client.shareData(kSocialPlatformQzone), SocialShareData{});
}

TEST_F(SocialClientTest, FakePostRecordsTheShareDataOfItsTimeAndAnswersTheScriptedCode) {
    FakeSocialClient client;
    client.shareData(kSocialPlatformQQ).title = "first";
    Answer first, second;

    // The record taken here holds the title "first". Changing shareData afterwards must not reach
    // back into it.
    client.post(kSocialPlatformQQ, {"one", std::nullopt, std::nullopt}, {}, first.completion());
    client.shareData(kSocialPlatformQQ).title = "second";
    // Set between the two posts, so it answers only the second. The first, posted before any
    // script, answers success with no error.
    client.scriptPostResponse(kSocialResponseCancelled);
    client.post(kSocialPlatformQQ, {"two", std::nullopt, "http://127.0.0.1/b"}, {}, second.completion());
    EXPECT_FALSE(first.response);
    runUntilIdle();

    ASSERT_EQ(client.posts.size(), 2u);
    EXPECT_EQ(client.posts[0].shareData.title, "first");
    EXPECT_EQ(client.posts[1].shareData.title, "second");
    EXPECT_EQ(client.posts[1].post.link, "http://127.0.0.1/b");
    EXPECT_EQ(first.response->responseCode, kSocialResponseSuccess);
    EXPECT_FALSE(first.response->error);
    EXPECT_EQ(second.response->responseCode, kSocialResponseCancelled);
}

TEST_F(SocialClientTest, FakeSignInKeepsTheAccountOnlyOnSuccessAndWhenItAnswers) {
    const SocialAccount account{"token", "open", "union"};
    struct Case {
        int code;
        std::optional<SocialAccount> kept;
    };
    // Each case uses a fresh client scripted with the same account, so the only thing that differs
    // is the code. Only the success case may end with the account kept.
    for (const Case& c : {Case{kSocialResponseSuccess, account}, Case{kSocialResponseCancelled, std::nullopt},
                          Case{kSocialResponseFailed, std::nullopt}}) {
        SCOPED_TRACE(c.code);
        FakeSocialClient client;
        client.registerAdapter(SocialAdapter::Wechat, {"wx", "secret", client.defaultWebAddress()});
        client.scriptLoginResponse(c.code, account);
        Answer answer;

        client.login(kSocialPlatformWechatSession, {}, answer.completion());
        // Nothing is stored before the answer is delivered, whatever the code.
        EXPECT_EQ(client.account(kSocialPlatformWechatSession), std::nullopt);
        runUntilIdle();

        ASSERT_TRUE(answer.response);
        EXPECT_EQ(answer.response->responseCode, c.code);
        EXPECT_EQ(client.account(kSocialPlatformWechatSession), c.kept);
        ASSERT_EQ(client.logins.size(), 1u);
        // Each sign-in records the Wechat registration in force when it was made.
        EXPECT_EQ(client.logins[0].wechatRegistration->appId, "wx");
    }
}

TEST_F(SocialClientTest, FakeAnswersToAClientThatIsGoneAreDropped) {
    auto client = std::make_shared<FakeSocialClient>();
    client->scriptLoginResponse(kSocialResponseSuccess, SocialAccount{"token", "open", "union"});
    Answer answer;
    client->login(kSocialPlatformWechatSession, {}, answer.completion());
    // The client is destroyed while its scripted answer is still queued, so runUntilIdle must drop
    // it rather than reach the Answer.
    client.reset();

    runUntilIdle();
    EXPECT_FALSE(answer.response);
}

TEST_F(SocialClientTest, FakeOpenURLAnswersAsScripted) {
    FakeSocialClient client;
    // Unscripted, a URL is refused, yet it is still recorded in openedURLs along with the accepted
    // one.
    EXPECT_FALSE(client.handleOpenURL("qq1://response"));
    client.scriptOpenURLAnswer(true);
    EXPECT_TRUE(client.handleOpenURL("wx1://oauth"));
    EXPECT_EQ(client.openedURLs, (std::vector<std::string>{"qq1://response", "wx1://oauth"}));
}

}  // namespace
