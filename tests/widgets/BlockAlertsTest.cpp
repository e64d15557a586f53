/*
 * Tests the helpers that show alerts and action sheets on a view and report the tapped button's
 * index to a block. Each test shows a dialog, finds it through AlertView::topAlert or
 * ActionSheet::topSheet, and taps a button by title or index. It then checks the index the block
 * received. Alert indexes put cancel first and then the other buttons. Sheet indexes follow the
 * shown order: destructive, others, then cancel. A later alert's block also answers for earlier
 * alerts, while a sheet keeps its own.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/View.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/BlockAlerts.h"

namespace tvk {
namespace {

class BlockAlertsTest : public testsupport::TestEnvironment {
  protected:
    // A fresh phone-sized view for each test, which the alerts are shown in.
    std::shared_ptr<ui::View> view = ui::View::make({0, 0, 375, 667});
};

TEST_F(BlockAlertsTest, AlertButtonsReportTheirIndexWithCancelFirst) {
    std::vector<int> answers;
    // Cancel takes index 0, so the two other buttons take indexes 1 and 2.
    showAlertViewWithBlock(*view, [&](int i) { answers.push_back(i); }, "提示", "确定退出登录？", "取消",
                           {"退出", "稍后"});
    auto alert = ui::AlertView::topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "确定退出登录？");
    EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{"取消", "退出", "稍后"}));
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    ASSERT_TRUE(alert->tapButton("稍后"));
    EXPECT_EQ(answers, std::vector<int>{2});
    // Answering dismisses the alert, leaving none visible.
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

TEST_F(BlockAlertsTest, AMessageAlertHasOneConfirmButtonAtIndexZero) {
    std::optional<int> answer;
    // The helper leaves the title empty and supplies the one confirm button.
    showAlertViewWithMessage(*view, "保存成功", [&](int i) { answer = i; });
    auto alert = ui::AlertView::topAlert();
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"确定"});
    // Taps by index rather than by title.
    alert->tapButton(0);
    EXPECT_EQ(answer, 0);
}

TEST_F(BlockAlertsTest, TheLastBlockGivenHearsEveryAnswerOfItsKind) {
    std::vector<std::string> heard;
    showAlertViewWithBlock(*view, [&](int i) { heard.push_back("first " + std::to_string(i)); }, "", "一",
                           "取消", {"好"});
    auto first = ui::AlertView::topAlert();
    showAlertViewWithBlock(
        *view, [&](int i) { heard.push_back("second " + std::to_string(i)); }, "", "二", "取消");
    // An action sheet keeps its own block.
    showActionSheetWithBlock(*view, [&](int i) { heard.push_back("sheet " + std::to_string(i)); }, "", "取消",
                             std::nullopt, {"拍照"});
    // This alert's own block was replaced by the second one, so its button 1 is reported as
    // "second 1".
    first->tapButton(1);
    ui::AlertView::topAlert()->tapButton(0);
    ui::ActionSheet::topSheet()->tapButton(0);
    EXPECT_EQ(heard, (std::vector<std::string>{"second 1", "second 0", "sheet 0"}));
}

TEST_F(BlockAlertsTest, ActionSheetIndexesRunDestructiveThenOthersThenCancel) {
    struct Case {
        std::optional<std::string> cancel;
        std::optional<std::string> destructive;
        std::vector<std::string> others;
        std::vector<std::string> expectedButtons;
    };
    // With no cancel or destructive button, the others take indexes 0 and 1. Otherwise the
    // destructive button comes first and cancel comes last.
    const Case cases[] = {
        {std::nullopt, std::nullopt, {"拍照", "相册"}, {"拍照", "相册"}},
        {"取消", "举报此文章", {}, {"举报此文章", "取消"}},
        {"取消", "删除", {"编辑"}, {"删除", "编辑", "取消"}},
    };
    for (const Case& c : cases) {
        // Each button is tapped on a newly shown sheet, so every index is checked once.
        for (size_t tapped = 0; tapped < c.expectedButtons.size(); ++tapped) {
            std::optional<int> answer;
            showActionSheetWithBlock(
                *view, [&](int i) { answer = i; }, "标题", c.cancel, c.destructive, c.others);
            auto sheet = ui::ActionSheet::topSheet();
            ASSERT_TRUE(sheet);
            EXPECT_EQ(sheet->shownInView(), view.get());
            EXPECT_EQ(sheet->buttonTitles(), c.expectedButtons);
            ASSERT_TRUE(sheet->tapButton(c.expectedButtons[tapped]));
            EXPECT_EQ(answer, static_cast<int>(tapped)) << c.expectedButtons[tapped];
        }
    }
}

TEST_F(BlockAlertsTest, AnAlertOutlivingItsViewStillAnswers) {
    std::optional<int> answer;
    showAlertViewWithMessage(*view, "已过期", [&](int i) { answer = i; });
    // The view is released before the tap, and the alert must still call its block.
    view.reset();
    ui::AlertView::topAlert()->tapButton(0);
    EXPECT_EQ(answer, 0);
}

}  // namespace
}  // namespace tvk
