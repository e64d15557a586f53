/*
 * Tests the profile editing screen with a member logged in during setup. A fixed profile builder
 * supplies the server's detail reply, the cached profile and the expected values. Helpers read a
 * row's subtitle, tap a row's cell, edit a text row through the text input screen and pick from a
 * row's action-sheet picker. The tests check that the cache shows first and the server's profile
 * replaces it, and that edits made before a late reply survive it. They also check that all edits
 * go out in one change request with the token, that an unloaded profile is never sent, that a
 * failed save keeps edits and re-enables taps, and where the choice pickers start.
 */
#include <gtest/gtest.h>

#include "accounts/AreaManager.h"
#include "accounts/AreaPickView.h"
#include "accounts/MUserInfo.h"
#include "accounts/MemberDisplayTexts.h"
#include "accounts/TextInputVC.h"
#include "accounts/UserInfoVC.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/PickerView.h"
#include "proto/UserValues.h"
#include "tests/accounts/LoginFlowFixture.h"

namespace {

using testsupport::envelopeWith;
using tvk::UserInfoVC;

constexpr const char* kDetailPath = "userInfo/getUserDetailInfo";
constexpr const char* kChangeDetailPath = "userInfo/changeUserDetailInfo";

// Builds the same profile for uid 42 with only the nickname varying, so a reply and a cached copy
// differ in that field alone.
PBUserInfo profile(const std::string& nickname) {
    PBUserInfo info;
    info.mutable_user()->set_uid(42);
    info.mutable_user()->set_nickname(nickname);
    info.mutable_user()->set_sex(UserSexMale);
    info.set_agesection("23-26岁");
    info.set_province("浙江省");
    info.set_city("杭州市");
    info.set_location("文三路");
    info.set_industry("金融/银行/保险");
    info.set_income("5001-8000");
    return info;
}

class UserInfoVCTest : public testsupport::LoginFlowFixture {
  protected:
    void SetUp() override {
        LoginFlowFixture::SetUp();
        // Logs in with this profile's user and the token the change requests are checked for.
        testsupport::logIn(profile("读者").user(), "token-42");
    }

    std::shared_ptr<UserInfoVC> open() { return presentInStack(std::make_shared<UserInfoVC>()); }
    std::string shown(const std::string& title) {
        for (auto* cell : driver().findAllByClass<tvk::UserInfoCell>()) {
            if (cell->titleLabel()->text() == title) return cell->subTitleLabel()->text();
        }
        // A missing row gives a marker naming it, which no expected subtitle matches and which
        // shows in failure output.
        return "<no row " + title + ">";
    }
    // Rows take the tap on their cell; their labels take no touches.
    void tapRow(const std::string& title) {
        for (auto* cell : driver().findAllByClass<tvk::UserInfoCell>()) {
            // Returns at the first matching cell; FAIL below ends only this helper, not the
            // calling test.
            if (cell->titleLabel()->text() == title) return tap(cell);
        }
        FAIL() << "no row " << title;
    }
    void editText(const std::string& row, const std::string& text) {
        tapRow(row);
        settle();
        auto editor = topAs<tvk::TextInputVC>();
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(editor->inputCell(), nullptr);
        EXPECT_TRUE(editor->inputCell()->textField()->isFirstResponder()) << "the keyboard opens";
        fill(editor->inputCell()->textField(), text);
        tap(editor->doneButton());
        settle();
    }
    // Turns the sheet's picker to a row and takes it.
    void pickChoice(const std::string& row, int choice, int expectedStart = -1) {
        tapRow(row);
        settle();
        auto sheet = ui::ActionSheet::topSheet();
        ASSERT_NE(sheet, nullptr);
        auto picker = std::dynamic_pointer_cast<ui::PickerView>(sheet->accessoryView());
        ASSERT_NE(picker, nullptr);
        // A negative expected start skips the check of where the picker opened.
        if (expectedStart >= 0) {
            EXPECT_EQ(picker->selectedRowInComponent(0), expectedStart);
        }
        // choice is a row index in component 0, not a value.
        picker->spinToRow(choice, 0);
        tapText("完成");
        settle();
    }
    // Null when home presents nothing or presents something other than a navigation controller,
    // and top then returns null too.
    std::shared_ptr<ui::NavigationController> flow() const {
        return std::dynamic_pointer_cast<ui::NavigationController>(home_->presentedViewController());
    }
    std::shared_ptr<ui::ViewController> top() const { return flow() ? flow()->topViewController() : nullptr; }
    template <class T>
    std::shared_ptr<T> topAs() const {
        return std::dynamic_pointer_cast<T>(top());
    }
};

TEST_F(UserInfoVCTest, EditedFieldsAreSavedTogether) {
    tvk::MUserInfo::setUserInfoCache(std::make_shared<PBUserInfo>(profile("缓存的名字")));
    // The held reply lets the cached profile show first, before the server's copy is released.
    server.answer(kDetailPath, envelopeWith(1, "", profile("读者").SerializePartialAsString()).held());
    open();
    EXPECT_EQ(shown("昵称"), "缓存的名字") << "the cached profile shows at once";
    EXPECT_EQ(shown("Zorvi号"), tvk::uidString(profile("读者").user()));
    waitUntil([&] { return server.heldCount(kDetailPath) == 1; });
    server.releaseAll();
    waitUntil([&] { return shown("昵称") == "读者"; });
    EXPECT_EQ(shown("所在地"), "浙江省 杭州市");

    editText("昵称", "新名字");
    EXPECT_EQ(shown("昵称"), "新名字");
    // Clearing the address checks that an empty value is still sent as set.
    editText("地址", "");
    // Sex opens on row 1 for the profile's male value; row 2 gives the female value, sent as 2
    // below.
    pickChoice("性别", 2, 1);
    EXPECT_EQ(shown("性别"), "女");
    // Income opens at row 2, the profile's 5001-8000; row 4 gives the bracket checked in the
    // request below.
    pickChoice("月收入", 4, 2);

    tapRow("所在地");
    settle();
    auto picker = driver().findByClass<tvk::AreaPickView>();
    ASSERT_NE(picker, nullptr);
    // One column for the province and one for the city, the city column starting at the profile's
    // city.
    EXPECT_EQ(picker->pickerView()->numberOfComponents(), 2);
    EXPECT_EQ(picker->pickerView()->titleForRow(picker->pickerView()->selectedRowInComponent(1), 1),
              "杭州市");
    // Row 1 of the city column is some other city of the same province, so the test checks only
    // the prefix and that the value changed.
    picker->pickerView()->spinToRow(1, 1);
    tapText("完成");
    settle();
    const std::string city = shown("所在地");
    EXPECT_NE(city, "浙江省 杭州市");
    EXPECT_EQ(city.rfind("浙江省 ", 0), 0u);

    server.answer(kChangeDetailPath, envelopeWith(1, "", profile("新名字").SerializePartialAsString()));
    tap(driver().findByText("修改"));
    waitForRequests(kChangeDetailPath, 1);
    waitUntil([&] { return hubText() == "修改成功"; });
    auto sent = server.requestMessages<PBChangeUserInfoParams>(kChangeDetailPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].logininfo().token(), "token-42");
    EXPECT_EQ(sent[0].nickname(), "新名字");
    EXPECT_EQ(sent[0].sex(), 2);
    EXPECT_TRUE(sent[0].has_location());
    EXPECT_EQ(sent[0].location(), "") << "an emptied address is sent empty";
    EXPECT_EQ(sent[0].income(), "10000以上");
    EXPECT_EQ(sent[0].agesection(), "23-26岁");
    // The request carries the city alone; with the province prefixed it must match the shown
    // location.
    EXPECT_EQ("浙江省 " + sent[0].city(), city);
}

TEST_F(UserInfoVCTest, ALateProfileKeepsTheMembersEdits) {
    server.answer(kDetailPath, envelopeWith(1, "", profile("读者").SerializePartialAsString()).held());
    auto screen = open();
    // This edit happens while the detail reply is still held.
    editText("昵称", "刚改的");
    waitUntil([&] { return server.heldCount(kDetailPath) == 1; });
    server.releaseAll();
    waitUntil([&] { return shown("所在地") == "浙江省 杭州市"; });
    EXPECT_EQ(shown("昵称"), "刚改的");
    EXPECT_EQ(shown("行业"), "金融/银行/保险");
    // The screen's own model keeps the edited nickname, not only the label, while the other fields
    // come from the reply.
    EXPECT_EQ(screen->userInfo()->user().nickname(), "刚改的");
}

TEST_F(UserInfoVCTest, FailedSaveKeepsTheEditsAndNoProfileIsNeverSent) {
    // With the detail request failing, the nickname row stays empty.
    server.answer(kDetailPath, envelopeWith(-2, "出错了"));
    auto screen = open();
    waitForRequests(kDetailPath, 1);
    runFor(0.2);
    EXPECT_EQ(shown("昵称"), "");
    tap(driver().findByText("修改"));
    // The save is refused at once with the failure message and no request.
    EXPECT_EQ(hubText(), "修改失败，请稍后再试。");
    waitForMessageToGo();
    EXPECT_EQ(server.requestCount(kChangeDetailPath), 0u) << "a profile never loaded is not sent";

    // A cached profile lets the reopened screen save.
    tvk::MUserInfo::setUserInfoCache(std::make_shared<PBUserInfo>(profile("读者")));
    home_->dismissViewController(false);
    settle();
    screen = open();
    editText("昵称", "改了");
    // The held failing save lets the test see taps disabled while the request is out.
    server.answer(kChangeDetailPath, envelopeWith(-1, "昵称不合法").held());
    tap(driver().findByText("修改"));
    waitForRequests(kChangeDetailPath, 1);
    EXPECT_FALSE(screen->view()->isUserInteractionEnabled()) << "taps wait while saving";
    waitUntil([&] { return server.heldCount(kChangeDetailPath) == 1; });
    server.releaseAll();
    waitUntil([&] { return hubText() == "修改失败，请稍后再试。"; });
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
    // The failure keeps the edited nickname shown.
    EXPECT_EQ(shown("昵称"), "改了");
}

TEST_F(UserInfoVCTest, ChoicesStartAtTheHeldValueOrTheFirst) {
    PBUserInfo info = profile("读者");
    // An income that is not among the choices makes the picker start at row 0.
    info.set_income("很多");
    tvk::MUserInfo::setUserInfoCache(std::make_shared<PBUserInfo>(info));
    server.answer(kDetailPath, envelopeWith(-2, "出错了"));
    open();
    pickChoice("月收入", 0, 0);
    EXPECT_EQ(shown("月收入"), "3000以下");
    // Age starts at row 2 for the profile's 23-26 bracket; row 3 is the next one.
    pickChoice("年龄", 3, 2);
    EXPECT_EQ(shown("年龄"), "27-30岁");
}

}  // namespace
