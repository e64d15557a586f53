/*
 * Tests MXAlertView, an alert card shown through the shared MXPopover presenter. popupWithMessage
 * fills in a default title and confirm text, while popupWithTitle takes both. The card is the
 * screen width less 60, and its height is the message height plus 135, with a 70-point minimum for
 * the message. The card's frame is final at once, and it moves in from the top to the centre over
 * kMoveDuration. A message taller than the screen goes into a scroll view between the title and
 * the buttons, and the card stays on screen. Cancel and confirm both dismiss. Only confirm runs
 * the block, once, while the card is still attached, and taps outside never dismiss.
 */
#include <gtest/gtest.h>

#include "platform/gfx/TextLayout.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/widgets/PopupWindowFixture.h"
#include "widgets/MXAlertView.h"
#include "widgets/MXPopover.h"

namespace tvk {
namespace {

// showing() asks whether the presenter's container is attached to anything. settle() waits out the
// move-in animation.
class MXAlertViewTest : public testsupport::PopupWindowFixture {
  protected:
    bool showing() { return MXPopover::instance()->containView()->superview() != nullptr; }
    void settle() { runFor(MXPopover::kMoveDuration); }
};

TEST_F(MXAlertViewTest, DefaultsFillTheTitleAndConfirmAndAShortMessageKeepsTheMinimumHeight) {
    // Passing a null block still gives a working card, with default title and confirm texts.
    auto card = MXAlertView::popupWithMessage("已复制", nullptr);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->titleLabel()->text(), "温馨提示");
    EXPECT_EQ(card->doneButton()->titleForState(ui::ControlStateNormal), "确定");
    EXPECT_EQ(card->messageLabel()->attributedText()->string(), "已复制");
    // Short text gets the 70-point minimum, so the card is 70 + 135 = 205 high and 375 - 60 = 315
    // wide.
    EXPECT_EQ(card->messageLabel()->frame().size.height, 70);
    EXPECT_EQ(card->frame().size, (gfx::Size{375 - 60, 205}));
    EXPECT_EQ(card->doneButton()->superview(), card.get());
    EXPECT_EQ(card->layer().cornerRadius, 5);
    EXPECT_EQ(card->doneButton()->layer().cornerRadius, 3);
    EXPECT_EQ(card->cancelButton()->layer().cornerRadius, 3);
    // Shown in the presenter, moving in from the top to the centre.
    EXPECT_EQ(MXPopover::instance()->view(), card);
    // (667 - 205) / 2 = 231 centres the card vertically, with 30 points of margin on each side.
    // The frame holds this before settling, because only the presentation moves.
    EXPECT_EQ(card->frame().origin, (gfx::Point{30, (667 - 205) / 2.0}));
}

TEST_F(MXAlertViewTest, GivenTitlesShowAndALongMessageGrowsTheCard) {
    std::string message;
    // Twelve copies of the sentence wrap well past the 70-point minimum, so the card must grow.
    for (int i = 0; i < 12; ++i) message += "提现申请已提交，请耐心等待审核。";
    auto card = MXAlertView::popupWithTitle("提现", message, "知道了", nullptr);
    EXPECT_EQ(card->titleLabel()->text(), "提现");
    EXPECT_EQ(card->doneButton()->titleForState(ui::ControlStateNormal), "知道了");
    const double messageHeight = card->messageLabel()->frame().size.height;
    EXPECT_GT(messageHeight, 70);
    // The message is 40 points narrower than the 315-point card, which leaves 275.
    EXPECT_EQ(card->messageLabel()->frame().size.width, 375 - 60 - 40);
    EXPECT_EQ(card->frame().size.height, messageHeight + 135);
    card->layoutIfNeeded();
    // Once laid out, the grown message must still end above the confirm button.
    EXPECT_LE(card->messageLabel()->frame().maxY(), card->doneButton()->frame().minY());
}

TEST_F(MXAlertViewTest, TheMessageLabelHoldsEveryRowWithItsLineSpacing) {
    struct Case {
        const char* what;
        std::string message;
    };
    const Case cases[] = {
        {"three wrapped rows",
         "提现申请已提交，请耐心等待审核。提现申请已提交，请耐心等待审核。提现申请已提交。"},
        {"three lines", "频繁取消订单会影响帐号的信用度\n是否要取消订单？\n请慎重"},
        {"two lines", "频繁取消订单会影响帐号的信用度\n是否要取消订单？"},
    };
    for (const auto& c : cases) {
        auto card = MXAlertView::popupWithMessage(c.message, nullptr);
        const ui::Label& label = *card->messageLabel();
        // Laying out the label's attributed text again at its width measures what will be drawn.
        // The label must be at least that tall, so that line spacing cannot clip the last row.
        const gfx::TextLayout drawn(*label.attributedText(), {}, label.frame().width());
        EXPECT_GE(label.frame().height(), drawn.size().height) << c.what;
        EXPECT_EQ(card->frame().size.height, label.frame().height() + 135) << c.what;
        // Each case dismisses and waits, so the next card starts with an empty presenter.
        MXPopover::dismiss(nullptr);
        settle();
    }
}

TEST_F(MXAlertViewTest, AMessageTallerThanTheScreenScrollsBetweenButtonsOnScreen) {
    // An update text of 160 KiB, as a server may send.
    std::string message = "发现新版本，更新内容如下：\n";
    // Numbered lines are appended until the text reaches 160 KiB, far more than the screen holds.
    for (int i = 1; message.size() < 160 * 1024; ++i) {
        message += std::to_string(i) + ". 修复了若干问题，优化了阅读与分享的体验。\n";
    }
    int confirmed = 0;
    auto card = MXAlertView::popupWithTitle("发现新版本", message, "立即更新", [&] { ++confirmed; });
    settle();
    card->layoutIfNeeded();
    const gfx::Rect screen = ui::Screen::main().bounds();
    // Converting to a null view gives screen coordinates. The card and both buttons must lie fully
    // inside the screen.
    const gfx::Rect onScreen = card->convertRectToView(card->bounds(), nullptr);
    EXPECT_GE(onScreen.minY(), screen.minY());
    EXPECT_LE(onScreen.maxY(), screen.maxY());
    for (ui::Button* button : {card->cancelButton(), card->doneButton()}) {
        const gfx::Rect b = button->convertRectToView(button->bounds(), nullptr);
        EXPECT_GE(b.minY(), onScreen.minY());
        EXPECT_LE(b.maxY(), onScreen.maxY());
    }
    // The message's area sits between the title and the buttons and scrolls through the message.
    auto* area = dynamic_cast<ui::ScrollView*>(card->messageLabel()->superview());
    ASSERT_TRUE(area);
    EXPECT_LE(area->frame().maxY(), card->cancelButton()->frame().minY());
    EXPECT_GT(area->contentSize().height, area->bounds().height());
    EXPECT_TRUE(area->scrollsVertically());
    EXPECT_TRUE(ui::writeScreenshot(window(), "widgets-alert-card-long-message"));
    // The content height must cover the whole drawn text, so that scrolling can reach the last
    // line.
    const gfx::TextLayout drawn(*card->messageLabel()->attributedText(), {}, area->frame().width());
    EXPECT_GE(area->contentSize().height, drawn.size().height);
    // Offsetting by the content height less the visible height scrolls to the very bottom.
    area->setContentOffset({0, area->contentSize().height - area->bounds().height()});
    EXPECT_TRUE(ui::writeScreenshot(window(), "widgets-alert-card-long-message-end"));

    // The scrolled card still confirms, and the block runs exactly once.
    ASSERT_TRUE(driver().tap(card->doneButton()));
    EXPECT_EQ(confirmed, 1);
}

// An update text longer than the screen is read to its end by scrolling: its last line is drawn, and the
// area scrolled to its bottom shows it.
TEST_F(MXAlertViewTest, ScrollingToTheEndOfAnUpdateTextShowsItsLastLine) {
    // Every count overflows the screen. Only 150 also records a screenshot.
    for (const int count : {70, 150, 300}) {
        SCOPED_TRACE(count);
        std::string message = "发现新版本，更新内容如下：";
        for (int i = 1; i <= count; ++i) message += "\n" + std::to_string(i) + ". 修复了若干问题。";
        auto card = MXAlertView::popupWithTitle("发现新版本", message, "立即更新", nullptr);
        settle();
        card->layoutIfNeeded();
        ui::Label& label = *card->messageLabel();
        auto* area = dynamic_cast<ui::ScrollView*>(label.superview());
        ASSERT_TRUE(area);
        // The layout is read through the label's own cache, with its displayed text and defaults,
        // so it is exactly what the label draws. No truncation, and a last line equal to the final
        // numbered entry, prove that the whole text is drawn.
        const gfx::TextLayout& drawn = label.textLayouts().layout(
            label.displayedText(), label.layoutDefaults(), label.bounds().width(), 0);
        EXPECT_FALSE(drawn.isTruncated());
        EXPECT_EQ(drawn.visualLines().back(), std::to_string(count) + ". 修复了若干问题。");

        area->setContentOffset({0, area->contentSize().height - area->bounds().height()});
        const gfx::Rect last = drawn.lines().back().rect;
        // The text block is centred vertically in the label, so its top sits half the spare height
        // down. Adding that to the last line's rect places the line in label coordinates.
        const double top = (label.bounds().height() - drawn.size().height) / 2;
        const gfx::Rect shown =
            label.convertRectToView({last.minX(), top + last.minY(), last.width(), last.height()}, nullptr);
        const gfx::Rect visible = area->convertRectToView(area->bounds(), nullptr);
        EXPECT_GE(shown.minY(), visible.minY());
        // Half a point of slack allows for rounding at the bottom edge.
        EXPECT_LE(shown.maxY(), visible.maxY() + 0.5);
        if (count == 150) {
            EXPECT_TRUE(ui::writeScreenshot(window(), "widgets-alert-card-150-lines-end"));
        }
        MXPopover::dismiss(nullptr);
        settle();
    }
}

// After the fade, cancel has detached both the container and the card without calling the block.
TEST_F(MXAlertViewTest, CancelNeverRunsTheConfirmBlock) {
    int confirmed = 0;
    auto card = MXAlertView::popupWithMessage("确认删除？", [&] { ++confirmed; });
    settle();
    ASSERT_TRUE(driver().tap(card->cancelButton()));
    runFor(MXPopover::kFadeOutDuration);
    EXPECT_EQ(confirmed, 0);
    EXPECT_FALSE(showing());
    EXPECT_EQ(card->superview(), nullptr);
}

TEST_F(MXAlertViewTest, ConfirmRunsTheBlockOnceWhileTheCardIsStillUp) {
    int confirmed = 0;
    bool upWhenConfirmed = false;
    std::shared_ptr<MXAlertView> card;
    // The block checks whether the card is still attached when it runs. It captures card by
    // reference, so the assignment after creation is visible by the time of the tap.
    card = MXAlertView::popupWithMessage("确认删除？", [&] {
        ++confirmed;
        upWhenConfirmed = card->superview() != nullptr;
    });
    settle();
    ASSERT_TRUE(driver().tap(card->doneButton()));
    EXPECT_EQ(confirmed, 1);
    EXPECT_TRUE(upWhenConfirmed);
    runFor(MXPopover::kFadeOutDuration);
    // Letting the fade finish must not call the block a second time.
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(showing());
}

TEST_F(MXAlertViewTest, ATapOutsideTheCardDoesNothingEvenAfterAPopupAllowedIt) {
    // Outside-tap dismissal is switched on for the presenter, yet the alert card must still ignore
    // a tap outside it.
    MXPopover::enableTouchedDismiss(true, MXAnimationTypeOutToBottom);
    MXAlertView::popupWithMessage("网络不给力", nullptr);
    settle();
    driver().tapAt({5, 5});
    runFor(MXPopover::kFadeOutDuration);
    EXPECT_TRUE(showing());
}

TEST_F(MXAlertViewTest, DrawsOverTheBlurredScreen) {
    // A label beneath gives the blurred background something visible in the screenshot.
    auto content = ui::Label::make({20, 100, 335, 40});
    content->setText("今日热点：分享文章赚取收益");
    window().addSubview(content);
    MXAlertView::popupWithTitle(
        "提现",
        "提现申请已提交，预计 1-3 "
        "个工作日到账，请留意微信通知。如有疑问请在设置页面联系客服，我们会尽快回复。",
        "知道了", nullptr);
    settle();
    EXPECT_TRUE(ui::writeScreenshot(window(), "widgets-alert-card"));
}

}  // namespace
}  // namespace tvk
