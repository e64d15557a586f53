#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "accounts/MUserStatic.h"
#include "earnings/MMoney.h"
#include "tests/support/TestEnvironment.h"

namespace {

using tvk::MMoney;

using MMoneyShareTest = testsupport::TestEnvironment;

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
    tvk::MUserStatic::instance()->setLoginResponse(login);
    for (const auto& c : cases)
        EXPECT_EQ(MMoney::inviteShareContentForPlatform(c.platform), c.content) << c.platform;
    tvk::MUserStatic::instance()->setLoginResponse(nullptr);
    for (const auto& c : cases)
        EXPECT_EQ(MMoney::inviteShareContentForPlatform(c.platform), MMoney::InviteShareContent());
}

}  // namespace
