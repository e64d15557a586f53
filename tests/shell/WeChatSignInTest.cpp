/*
 * Tests the WeChat sign-in entry against a fake social client. signIn calls wechatAuthInVC with a
 * callback that counts its calls and keeps the account, then runs the loop until idle. One test
 * checks that every response code calls back once and that only success passes the account on. The
 * other checks which WeChat registration each sign-in uses: the build constants at first, and then
 * the key and secret from the app config once the config carries a key that the package's URL
 * schemes list.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "config/BuildConfig.h"
#include "platform/base/Testing.h"
#include "platform/sdk/Clients.h"
#include "platform/sdk/FakeSocialClient.h"
#include "shell/MGlobalMemCache.h"
#include "shell/WeChatSignIn.h"
#include "tests/support/TestEnvironment.h"

namespace {

using sdk::FakeSocialClient;
using sdk::SocialAccount;
using tvk::WeChatSignIn;

class WeChatSignInTest : public testsupport::TestEnvironment {
  protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        sdk::Clients::setSocial(social);
    }

    void TearDown() override {
        ::unsetenv("TOVIKA_RESOURCES");
        TestEnvironment::TearDown();
    }

    // A package whose URL schemes include the key, so that a configured account with it is taken.
    void usePackageWithScheme(const std::string& scheme) {
        const auto package = home() / "package";
        std::filesystem::create_directories(package);
        // Writes an Info.plist whose only URL scheme is the given one.
        std::ofstream(package / "Info.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            << "<key>CFBundleURLTypes</key><array><dict><key>CFBundleURLSchemes</key><array><string>"
            << scheme << "</string></array></dict></array></dict></plist>\n";
        ::setenv("TOVIKA_RESOURCES", package.c_str(), 1);
        // Resets shared state so the new resources path is used, then installs the social fake
        // again after the reset.
        base::testing::resetAll();
        sdk::Clients::setSocial(social);
    }

    struct Result {
        int calls = 0;
        std::optional<SocialAccount> account;
    };
    Result signIn() {
        Result result;
        // The callback captures by reference, so it must run before signIn returns; runUntilIdle
        // gives it the chance.
        WeChatSignIn::wechatAuthInVC({}, [&](std::optional<SocialAccount> account) {
            ++result.calls;
            result.account = std::move(account);
        });
        runUntilIdle();
        return result;
    }

    std::shared_ptr<FakeSocialClient> social = std::make_shared<FakeSocialClient>();
    const SocialAccount account{"access-token", "open-id", "union-id"};
};

TEST_F(WeChatSignInTest, OnlyASuccessfulAnswerYieldsTheStoredAccount) {
    struct Case {
        int code;
        bool yieldsAccount;
    };
    const Case cases[] = {{sdk::kSocialResponseSuccess, true},
                          {sdk::kSocialResponseCancelled, false},
                          {sdk::kSocialResponseFailed, false},
                          {sdk::kSocialResponseNotInstalled, false}};
    for (const auto& c : cases) {
        // A fresh fake for each case, so logins holds only this case's call.
        social = std::make_shared<FakeSocialClient>();
        sdk::Clients::setSocial(social);
        social->scriptLoginResponse(c.code, account);
        const Result result = signIn();
        EXPECT_EQ(result.calls, 1) << c.code;
        EXPECT_EQ(result.account, c.yieldsAccount ? std::optional(account) : std::nullopt) << c.code;
        ASSERT_EQ(social->logins.size(), 1u);
        EXPECT_EQ(social->logins[0].platform, sdk::kSocialPlatformWechatSession);
    }
}

TEST_F(WeChatSignInTest, EachSignInRegistersTheAccountOfTheCurrentConfiguration) {
    usePackageWithScheme("wxfetched");
    social->scriptLoginResponse(sdk::kSocialResponseSuccess, account);
    signIn();

    // Only once this config is in the cache does the second sign-in pick up its key and secret.
    auto config = std::make_shared<PBConfig>();
    config->mutable_wechatauthaccount()->set_key("wxfetched");
    config->mutable_wechatauthaccount()->set_secret("fetched-secret");
    tvk::MGlobalMemCache::instance()->setAppConfig(config);
    signIn();

    ASSERT_EQ(social->logins.size(), 2u);
    EXPECT_EQ(social->logins[0].wechatRegistration,
              (sdk::SocialAdapterRegistration{config::kWeChatAppId, config::kWeChatAppSecret,
                                              social->defaultWebAddress()}));
    EXPECT_EQ(social->logins[1].wechatRegistration,
              (sdk::SocialAdapterRegistration{"wxfetched", "fetched-secret", social->defaultWebAddress()}));
}

}  // namespace
