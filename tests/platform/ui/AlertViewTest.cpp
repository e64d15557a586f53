/*
 * Checks how alerts and action sheets order their buttons, how shown ones are kept and stacked,
 * and what their delegates hear when a button is tapped. Answers acts as the delegate for both
 * kinds and turns each callback into a string in heard, so a test compares the whole sequence at
 * once. A shown alert stays alive with no outside handle until it is answered, and alerts and
 * sheets are listed separately. An alert accepts taps only while it is shown, and a tap reports a
 * click followed by a dismissal with the same index.
 */
#include <gmock/gmock.h>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/View.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class Answers : public ui::AlertViewDelegate, public ui::ActionSheetDelegate {
  public:
    std::vector<std::string> heard;
    void alertViewClickedButtonAtIndex(ui::AlertView& a, int i) override {
        heard.push_back("clicked " + std::to_string(i) + " " + a.buttonTitleAtIndex(i));
    }
    void alertViewDidDismissWithButtonIndex(ui::AlertView&, int i) override {
        heard.push_back("dismissed " + std::to_string(i));
    }
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& s, int i) override {
        heard.push_back("clicked " + std::to_string(i) + " " + s.buttonTitleAtIndex(i));
    }
};

class AlertViewTest : public testsupport::TestEnvironment {
  protected:
    // Held by the fixture so the delegate outlives every alert and sheet made in a test.
    std::shared_ptr<Answers> answers = std::make_shared<Answers>();
};

TEST_F(AlertViewTest, CancelComesFirstThenTheOthers) {
    auto alert = ui::AlertView::make("Tovika", "有新文章", answers, "稍后再看", {"立即阅读"});
    EXPECT_THAT(alert->buttonTitles(), ElementsAre("稍后再看", "立即阅读"));
    // With a cancel title, cancel takes index 0 and the other buttons start at 1. Without one,
    // cancelButtonIndex is -1 and the others start at 0.
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);

    auto noCancel = ui::AlertView::make("", "m", answers, std::nullopt, {"a", "b"});
    EXPECT_EQ(noCancel->cancelButtonIndex(), -1);
    EXPECT_EQ(noCancel->buttonTitleAtIndex(0), "a");

    EXPECT_FALSE(alert->tapButton(1)) << "an alert that is not shown takes no taps";
    alert->show();
    EXPECT_EQ(ui::AlertView::topAlert(), alert);
    EXPECT_TRUE(alert->tapButton("立即阅读"));
    EXPECT_THAT(answers->heard, ElementsAre("clicked 1 立即阅读", "dismissed 1"));
    // Once answered, the alert leaves the visible list with no further call.
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

TEST_F(AlertViewTest, ShownAlertsStackAndLiveUntilAnswered) {
    std::weak_ptr<ui::AlertView> first;
    {
        auto a = ui::AlertView::make("1", "", answers, "确定");
        a->show();
        first = a;
        ui::AlertView::make("2", "", answers, "确定")->show();
    }
    // The only strong handle went out of scope with the block, so the platform's own list is what
    // keeps the alert alive.
    ASSERT_FALSE(first.expired()) << "the platform keeps a shown alert";
    EXPECT_EQ(ui::AlertView::topAlert()->title(), "2");
    // Answering the lower of the two stacked alerts releases it and leaves the top one showing.
    first.lock()->tapButton(0);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
}

TEST_F(AlertViewTest, AlertsAndSheetsShownTogetherAreListedByKind) {
    auto view = ui::View::make();
    auto alert = ui::AlertView::make("a", "", answers, "确定");
    auto sheet = ui::ActionSheet::make("s", answers, "取消", std::nullopt);
    alert->show();
    sheet->showInView(*view);
    EXPECT_EQ(ui::AlertView::topAlert(), alert);
    EXPECT_EQ(ui::ActionSheet::topSheet(), sheet);
    EXPECT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    // Answering the alert does not touch the sheet, because the two kinds are kept in separate
    // lists.
    alert->tapButton(0);
    EXPECT_FALSE(ui::AlertView::topAlert());
    EXPECT_TRUE(sheet->isVisible());
}

struct SheetCase {
    std::optional<std::string> cancel;
    std::optional<std::string> destructive;
    std::vector<std::string> others;
    // The expected button titles from top to bottom. Either index is -1 when that button is
    // absent.
    std::vector<std::string> order;
    int cancelIndex;
    int destructiveIndex;
};

TEST_F(AlertViewTest, ActionSheetOrderIsDestructiveOthersCancel) {
    std::vector<SheetCase> cases = {
        {"取消", "举报此文章", {}, {"举报此文章", "取消"}, 1, 0},
        {"取消", "从相册中选择", {"照相"}, {"从相册中选择", "照相", "取消"}, 2, 0},
        {std::nullopt, std::nullopt, {"男", "女"}, {"男", "女"}, -1, -1},
        {"取消", std::nullopt, {"a"}, {"a", "取消"}, 1, -1},
    };
    auto view = ui::View::make();
    for (auto& c : cases) {
        auto sheet = ui::ActionSheet::make("t", answers, c.cancel, c.destructive, c.others);
        EXPECT_THAT(sheet->buttonTitles(), ElementsAreArray(c.order));
        EXPECT_EQ(sheet->cancelButtonIndex(), c.cancelIndex);
        EXPECT_EQ(sheet->destructiveButtonIndex(), c.destructiveIndex);
        sheet->showInView(*view);
        EXPECT_EQ(sheet->shownInView(), view.get());
        // Cleared so that only this tap is checked. The last button is cancel whenever there is
        // one, and the tap reports its index and title and then hides the sheet.
        answers->heard.clear();
        sheet->tapButton(static_cast<int>(c.order.size()) - 1);
        EXPECT_THAT(answers->heard,
                    ElementsAre("clicked " + std::to_string(c.order.size() - 1) + " " + c.order.back()));
        EXPECT_FALSE(sheet->isVisible());
    }
}

}  // namespace
