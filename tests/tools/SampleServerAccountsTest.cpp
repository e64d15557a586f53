/*
 * Tests the account flows against the sample server through the SampleServerTest fixture: logging
 * in by phone and password, refreshing the member with its token, registering with a verify code,
 * and editing the profile and avatar. Each step passes an outcome's catcher to a model call and
 * then awaits that outcome before checking its error or result. The tests also check MUser's
 * current user and token. logIn() without arguments must succeed for the tests that need a member.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "accounts/MUser.h"
#include "accounts/MUserInfo.h"
#include "accounts/MUserStatic.h"
#include "platform/gfx/Image.h"
#include "tests/tools/SampleServerFixture.h"

namespace {

using sampletest::kMemberPassword;
using sampletest::kMemberPhone;
using testsupport::ErrorOutcome;
using testsupport::Outcome;
using tvk::MUser;

class SampleAccountsTest : public sampletest::SampleServerTest {};

TEST_F(SampleAccountsTest, LogsInSampleMembersByPhoneAndPassword) {
    struct Case {
        const char* phone;
        const char* password;
        std::optional<int32_t> uid;  // nothing: refused
    };
    const Case cases[] = {
        {kMemberPhone, kMemberPassword, 10001},
        {"13900139000", "tovika456", 10002},
        {kMemberPhone, "tovika456", std::nullopt},
        {"13700137000", kMemberPassword, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.phone) + " / " + c.password);
        // Logging out first keeps a member logged in by an earlier case from passing the refused
        // cases' currentUser check.
        MUser::logout();
        // logIn yields an error, or nothing on success.
        const auto error = logIn(c.phone, c.password);
        if (c.uid) {
            ASSERT_FALSE(error) << error->failureReason.value_or("");
            ASSERT_TRUE(MUser::currentUser());
            EXPECT_EQ(MUser::currentUser()->uid(), *c.uid);
            EXPECT_FALSE(MUser::currentToken().value_or("").empty());
        } else {
            ASSERT_TRUE(error);
            // A wrong password and an unknown phone both get the same domain and reason.
            EXPECT_EQ(error->domain, "接口错误");
            EXPECT_EQ(error->failureReason, "手机号或密码错误");
            EXPECT_FALSE(MUser::currentUser());
        }
    }
}

TEST_F(SampleAccountsTest, RefreshesTheMemberWithItsTokenAndEndsAForeignOne) {
    ASSERT_FALSE(logIn());
    ErrorOutcome refreshed;
    // The refresh sends the token that logIn stored; 86.5 is the sample member's balance.
    MUser::refreshUserFromNet(refreshed.catcher());
    await(refreshed);
    EXPECT_FALSE(refreshed.error);
    EXPECT_FLOAT_EQ(MUser::currentUser()->balance(), 86.5f);

    // A token the server never handed out is the token error, whatever the member number.
    auto forged = std::make_shared<PBUserLoginResponse>();
    *forged->mutable_user() = *MUser::currentUser();
    // The forged response copies the current user, so its member number matches and only the token
    // differs.
    forged->set_token("not-a-token");
    // The stored login response is replaced, so the next refresh sends the forged token and must
    // fail with -4001.
    tvk::MUserStatic::instance()->setLoginResponse(forged);
    ErrorOutcome refused;
    MUser::refreshUserFromNet(refused.catcher());
    await(refused);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, -4001);
}

TEST_F(SampleAccountsTest, RegistersWithTheVerifyCodeItHandedOutOnce) {
    const std::string phone = "13612345678";
    auto user = std::make_shared<MUser>();
    ErrorOutcome asked;
    user->requestVerifyCodeWithPhone(phone, 1, asked.catcher());
    await(asked);
    ASSERT_FALSE(asked.error) << asked.error->failureReason.value_or("");
    // The code is read from the server's own record, since the client only learns whether asking
    // succeeded.
    const auto code = server->verifyCodeFor(phone);
    ASSERT_TRUE(code);

    ErrorOutcome wrongCode;
    // Any six digits other than the issued code will do: "111111" when the code is "000000", else
    // "000000".
    user->registerWithUsername(phone, "secret1", *code == "000000" ? "111111" : "000000", std::nullopt,
                               wrongCode.catcher());
    await(wrongCode);
    ASSERT_TRUE(wrongCode.error);
    EXPECT_EQ(wrongCode.error->failureReason, "验证码错误或已过期");

    ErrorOutcome registered;
    user->registerWithUsername(phone, "secret1", *code, std::nullopt, registered.catcher());
    await(registered);
    ASSERT_FALSE(registered.error) << registered.error->failureReason.value_or("");
    ASSERT_TRUE(MUser::currentUser());
    // A new member's nickname is "用户" plus the last four digits of the phone, 5678 here.
    EXPECT_EQ(MUser::currentUser()->nickname(), "用户5678");

    // The new member logs in with the password; the phone is taken now.
    MUser::logout();
    EXPECT_FALSE(logIn(phone, "secret1"));
    ErrorOutcome again;
    // Asking again for the registered phone is refused.
    user->requestVerifyCodeWithPhone(phone, 1, again.catcher());
    await(again);
    ASSERT_TRUE(again.error);
    EXPECT_EQ(again.error->failureReason, "该手机号已注册");
}

TEST_F(SampleAccountsTest, KeepsProfileEditsAndServesTheUploadedAvatar) {
    ASSERT_FALSE(logIn());
    auto model = std::make_shared<tvk::MUserInfo>();
    Outcome<std::shared_ptr<const PBUserInfo>> fetched;
    model->getUserDetailInfo(fetched.catcher());
    await(fetched);
    ASSERT_TRUE(fetched.result);
    EXPECT_EQ(fetched.result->city(), "杭州市");
    // The pickers open on the member's own values.
    const std::pair<std::string, std::vector<std::string>> picked[] = {
        {fetched.result->agesection(), tvk::MUserInfo::ageSectionArray()},
        {fetched.result->income(), tvk::MUserInfo::incomeArray()},
        {fetched.result->industry(), tvk::MUserInfo::industryArray()},
    };
    // Each value must be among the options so the picker can open on it.
    for (const auto& [value, options] : picked) {
        EXPECT_NE(std::find(options.begin(), options.end(), value), options.end()) << value;
    }

    PBUserInfo edited = *fetched.result;
    edited.mutable_user()->set_nickname("悦悦");
    edited.set_city("宁波市");
    Outcome<std::shared_ptr<const PBUserInfo>> changed;
    // Saving also updates the current user's nickname, checked on the next line.
    model->changeUserDetailInfo(edited, changed.catcher());
    await(changed);
    ASSERT_FALSE(changed.error);
    EXPECT_EQ(MUser::currentUser()->nickname(), "悦悦");

    // A fresh fetch shows the server kept both edits.
    Outcome<std::shared_ptr<const PBUserInfo>> again;
    model->getUserDetailInfo(again.catcher());
    await(again);
    ASSERT_TRUE(again.result);
    EXPECT_EQ(again.result->city(), "宁波市");
    EXPECT_EQ(again.result->user().nickname(), "悦悦");

    ErrorOutcome uploaded;
    model->changeUserAvatar(gfx::Image::withColor(gfx::Color::rgb(0.9, 0.3, 0.2)), uploaded.catcher());
    await(uploaded);
    ASSERT_FALSE(uploaded.error) << uploaded.error->failureReason.value_or("");
    const std::string avatar = MUser::currentUser()->avatarurl();
    // rfind with position 0 is a prefix test: the avatar URL must start with the server's base and
    // "uploads/".
    EXPECT_EQ(avatar.rfind(server->baseUrl() + "uploads/", 0), 0u) << avatar;
}

}  // namespace
