/*
 * Tests the account binding screen and its WeChat row. Each test logs in a member whose record
 * says whether WeChat is bound, then pushes the screen in a navigation controller presented over
 * the fixture's home screen. The social login and the server answers are scripted per test. The
 * subtitle is read from the table's first cell, so it shows what the screen last drew.
 */
#include <gtest/gtest.h>

#include "accounts/BindingCell.h"
#include "accounts/BindingVC.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/accounts/LoginFlowFixture.h"
#include "widgets/AppColor.h"

namespace tvk {
namespace {

using testsupport::envelopeWith;

class BindingVCTest : public testsupport::LoginFlowFixture {
  protected:
    // The root is a plain controller, so the binding screen sits one push deep with a bar above
    // it, as the 64 pt offset below expects.
    void open(bool boundAlready) {
        PBUser user;
        user.set_uid(42);
        user.set_didbindingwechat(boundAlready);
        testsupport::logIn(user, "token-42");
        screen_ = std::make_shared<BindingVC>();
        auto navigation = ui::NavigationController::make(std::make_shared<ui::ViewController>());
        home_->presentViewController(navigation, false);
        navigation->pushViewController(screen_, false);
        settle();
    }
    void TearDown() override {
        screen_.reset();
        LoginFlowFixture::TearDown();
    }
    // Gives null when the first cell is not a BindingCell; subTitle turns that into an empty
    // string.
    BindingCell* wechatCell() {
        return dynamic_cast<BindingCell*>(screen_->tableView()->cellForRowAtIndexPath({0, 0}).get());
    }
    std::string subTitle() { return wechatCell() ? wechatCell()->subTitleLabel()->text() : std::string(); }
    void tapWechatRow() { tap(wechatCell()); }

    std::shared_ptr<BindingVC> screen_;
};

TEST_F(BindingVCTest, TheWechatRowSaysWhetherItIsBound) {
    open(false);
    EXPECT_EQ(screen_->title(), "帐号绑定");
    ASSERT_TRUE(wechatCell());
    EXPECT_EQ(wechatCell()->titleLabel()->text(), "绑定微信");
    EXPECT_EQ(subTitle(), "去微信授权");
    EXPECT_TRUE(wechatCell()->subTitleIsGray());
    EXPECT_EQ(wechatCell()->subTitleLabel()->textColor(), colorWithHexString("#999999"));
    EXPECT_EQ(screen_->tableView()->rectForRowAtIndexPath({0, 0}).size.height, 50);
    // Right below the bar and the 20 pt section header, whatever the bar.
    EXPECT_EQ(wechatCell()->convertRectToView(wechatCell()->bounds(), nullptr).minY(), 64 + 20);

    // A member record refreshed elsewhere turns the row while the screen is open.
    PBUser bound = *MUser::currentUser();
    bound.set_didbindingwechat(true);
    MUser::setCurrentUser(bound);
    // Only the current user is set, with no tap and no reload, yet the subtitle follows.
    EXPECT_EQ(subTitle(), "已绑定微信");
}

TEST_F(BindingVCTest, TappingTheRowBindsWechat) {
    social->scriptLoginResponse(sdk::kSocialResponseSuccess, testsupport::kWechatAccount);
    server.answer("user/bindingWechat", envelopeWith(1, ""));
    open(false);
    tapWechatRow();
    waitUntil([&] { return hubShows(HubStyle::Success); });
    EXPECT_EQ(hubText(), "绑定成功");
    EXPECT_EQ(subTitle(), "已绑定微信");
    EXPECT_TRUE(MUser::currentUser()->didbindingwechat());
    // After binding, the row is left deselected.
    EXPECT_FALSE(screen_->tableView()->indexPathForSelectedRow().has_value());
    const auto sent = server.requestMessages<PBUserBindingWechatParams>("user/bindingWechat").at(0);
    // The request carries the logged-in uid and the open id of the scripted WeChat account.
    EXPECT_EQ(sent.logininfo().uid(), 42);
    EXPECT_EQ(sent.wechatinfo().openid(), "wx-open");
}

TEST_F(BindingVCTest, FailuresShowTheirReasonAndTheRowStays) {
    struct Case {
        const char* what;
        int socialAnswer;
        const char* message;
    };
    const Case cases[] = {
        {"authorisation cancelled", sdk::kSocialResponseCancelled, "授权失败，请稍后再试"},
        {"server refuses", sdk::kSocialResponseSuccess, "该微信已绑定其他帐号"},
    };
    // One refusal is scripted for every case; the cancelled case shows its own authorisation
    // message instead.
    server.answer("user/bindingWechat", envelopeWith(-8, "该微信已绑定其他帐号"));
    open(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        social->scriptLoginResponse(c.socialAnswer, testsupport::kWechatAccount);
        tapWechatRow();
        waitUntil([&] { return hubShows(HubStyle::Error); });
        EXPECT_EQ(hubText(), c.message);
        EXPECT_EQ(subTitle(), "去微信授权");
        // Waits for the message to go, so the next case's wait cannot match the previous hub.
        waitForMessageToGo();
    }
}

// With WeChat bound, a tap starts no social login, sends no request and shows no hub, waiting a
// second to be sure.
TEST_F(BindingVCTest, WithWechatBoundTheRowOnlyDeselects) {
    open(true);
    EXPECT_EQ(subTitle(), "已绑定微信");
    tapWechatRow();
    runFor(1);
    EXPECT_TRUE(social->logins.empty());
    EXPECT_EQ(server.totalRequestCount(), 0u);
    EXPECT_EQ(HubHelper::visibleHub(), nullptr);
    EXPECT_FALSE(screen_->tableView()->indexPathForSelectedRow().has_value());
}

TEST_F(BindingVCTest, DrawsTheBindingScreen) {
    open(false);
    EXPECT_TRUE(ui::writeScreenshot(window(), "accounts-binding"));
}

}  // namespace
}  // namespace tvk
