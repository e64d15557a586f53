// Every control a person sees takes a finger's touch: bar items, the back button, tabs and the
// buttons of system dialogs are found by their text and tapped only through the window's touch path.
#include <string>
#include <vector>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarItemView.h"
#include "platform/ui/Button.h"
#include "platform/ui/DialogView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Toolbar.h"
#include "tests/platform/ui/WindowDriverTest.h"

namespace {

std::shared_ptr<ui::ViewController> titled(const std::string& title) {
    auto vc = std::make_shared<ui::ViewController>();
    vc->setTitle(title);
    return vc;
}

class TouchDeliveryTest : public testsupport::WindowDriverTest {
  protected:
    // SetUp runs the base setup first and then makes the window key and visible, so the dialogs
    // these tests show appear over it.
    void SetUp() override {
        WindowDriverTest::SetUp();
        window->makeKeyAndVisible();
    }

    // Finds the view showing the text and taps its centre; false when it is missing or the touch
    // lands on another view.
    bool tapText(const std::string& text) {
        // findByText gives null when no shown view has the text, and the && then returns false
        // without trying a tap; otherwise the result is the driver's own verdict on whether the
        // touch reached that view.
        ui::View* view = driver->findByText(text);
        return view && driver->tap(view);
    }
    // A dialog's moving in or out, which no touch reaches, is over.
    void settle() { driver->pump(ui::DialogView::kAnimationDuration); }
};

TEST_F(TouchDeliveryTest, BarItemsOfEveryKindRunTheirActionsWhenTouched) {
    std::vector<std::string> tapped;
    // The shared handler records each titled item's title, so tapped lists touches in the order
    // they ran; the system item records its own fixed word instead, as it is given no title here.
    auto record = [&](ui::BarButtonItem& item) { tapped.push_back(item.title()); };
    auto screen = titled("设置");
    auto& navItem = screen->navigationItem();
    navItem.setRightBarButtonItem(ui::BarButtonItem::withTitle("保存", ui::BarButtonItemStyle::Done, record));
    auto done = ui::BarButtonItem::withSystemItem(
        ui::BarButtonSystemItem::Done, [&](ui::BarButtonItem&) { tapped.push_back("system done"); });
    auto off = ui::BarButtonItem::withTitle("停用", ui::BarButtonItemStyle::Plain, record);
    off->setEnabled(false);
    navItem.setLeftBarButtonItems({done, off});
    window->setRootViewController(ui::NavigationController::make(screen));

    EXPECT_TRUE(tapText("保存"));
    EXPECT_TRUE(tapText("完成")) << "a system item is found by its word";
    EXPECT_TRUE(tapText("停用"));
    EXPECT_EQ(tapped, (std::vector<std::string>{"保存", "system done"})) << "a disabled item does nothing";

    // Items set while the screen shows are on the bar at the next touch.
    navItem.setRightBarButtonItem(
        ui::BarButtonItem::withTitle("分享", ui::BarButtonItemStyle::Plain, record));
    // Setting a new right item takes the old one off the bar while the screen shows, so its title
    // is no longer found.
    EXPECT_FALSE(driver->findByText("保存"));
    EXPECT_TRUE(tapText("分享"));
    EXPECT_EQ(tapped.back(), "分享");
}

TEST_F(TouchDeliveryTest, ACustomViewOnTheBarTakesItsOwnTouches) {
    auto screen = titled("首页");
    auto button = ui::Button::make({0, 0, 60, 30});
    button->setTitle("更多", ui::ControlStateNormal);
    int taps = 0;
    // Counter keeps a pointer to the test's local count, so each touch-up-inside the button sends
    // raises taps directly.
    struct Counter {
        int* taps;
        void tap() { ++*taps; }
    } counter{&taps};
    button->addTarget(&counter, &Counter::tap, ui::ControlEventTouchUpInside);
    // The bar shows the button itself, so the tap goes through the Button's own target-action path
    // rather than a bar item's handler.
    screen->navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(button));
    window->setRootViewController(ui::NavigationController::make(screen));

    EXPECT_TRUE(tapText("更多"));
    EXPECT_EQ(taps, 1);
}

TEST_F(TouchDeliveryTest, TheBackButtonShowsTheTitleBelowAndPopsWhenTouched) {
    auto nav = ui::NavigationController::make(titled("文章"));
    window->setRootViewController(nav);
    // This is true only if a view with the root title exists and is a BarItemView; the title drawn
    // in the middle of the bar is not one, so the check holds on a screen with no back button.
    EXPECT_FALSE(driver->findByText("文章") && dynamic_cast<ui::BarItemView*>(driver->findByText("文章")))
        << "no back button on the first screen";

    // Pushed without animation, the new screen is in place at once, and its back button carries
    // the title of the screen below, which is why the root's title is now found as a BarItemView.
    nav->pushViewController(titled("详情"), false);
    auto* back = dynamic_cast<ui::BarItemView*>(driver->findByText("文章"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind(), ui::BarItemView::Kind::Back);
    EXPECT_TRUE(driver->tap(back));
    // Popping after the tap is timed; pumping one transition duration lets it end before the stack
    // is checked.
    driver->pump(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(nav->topViewController()->title(), "文章");

    // A screen with its own left item has no back button to touch.
    auto third = titled("评论");
    // The item has no action; it only fills the left slot, which keeps the bar from making a back
    // button for this screen.
    third->navigationItem().setLeftBarButtonItem(
        ui::BarButtonItem::withTitle("关闭", ui::BarButtonItemStyle::Plain, nullptr));
    nav->pushViewController(third, false);
    // findByClass returns only the first BarItemView found, so this checks that the first bar item
    // view on the bar is not a back button.
    EXPECT_FALSE(driver->findByClass<ui::BarItemView>() &&
                 driver->findByClass<ui::BarItemView>()->kind() == ui::BarItemView::Kind::Back);
}

class TabLog : public ui::TabBarControllerDelegate {
  public:
    // Keeps the titles of screens reported as selected, in report order.
    void didSelectViewController(ui::TabBarController&, ui::ViewController& vc) override {
        selected.push_back(vc.title());
    }
    std::vector<std::string> selected;
};

TEST_F(TouchDeliveryTest, ATouchedTabSelectsItsScreenAndTellsTheDelegate) {
    auto tabs = std::make_shared<ui::TabBarController>();
    auto log = std::make_shared<TabLog>();
    tabs->delegate = log;
    tabs->setViewControllers({titled("首页"), titled("我的")});
    window->setRootViewController(tabs);

    EXPECT_TRUE(tapText("我的"));
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_TRUE(tapText("首页"));
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    // Exactly two entries: only the taps are reported, not the first tab chosen when the
    // controllers were set.
    EXPECT_EQ(log->selected, (std::vector<std::string>{"我的", "首页"}));

    // A hidden tab bar takes no touch; the tap lands on the screen behind.
    tabs->tabBar().setHidden(true);
    // With its bar hidden, the tab titles are skipped by the search, as hidden views are.
    EXPECT_FALSE(driver->findByText("我的"));
}

TEST_F(TouchDeliveryTest, ToolbarItemsAreTouchable) {
    // Spans y 623 to 667 and 375 points across, added straight to the window with no controller.
    auto toolbar = ui::Toolbar::make({0, 623, 375, 44});
    std::vector<std::string> tapped;
    auto record = [&](ui::BarButtonItem& item) { tapped.push_back(item.title()); };
    toolbar->setItems({ui::BarButtonItem::withTitle("取消", ui::BarButtonItemStyle::Plain, record),
                       ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::FlexibleSpace),
                       ui::BarButtonItem::withTitle("确定", ui::BarButtonItemStyle::Plain, record)});
    window->addSubview(toolbar);

    EXPECT_TRUE(tapText("确定"));
    EXPECT_TRUE(tapText("取消"));
    EXPECT_EQ(tapped, (std::vector<std::string>{"确定", "取消"}));
    EXPECT_GT(driver->findByText("确定")->convertPointToView({0, 0}, nullptr).x, 300) << "pushed right";
}

// One object serves as delegate of both dialog kinds, so heard keeps alert and sheet reports in
// one sequence.
class DialogLog : public ui::AlertViewDelegate, public ui::ActionSheetDelegate {
  public:
    void alertViewClickedButtonAtIndex(ui::AlertView&, int index) override {
        heard.push_back("alert " + std::to_string(index));
    }
    void actionSheetClickedButtonAtIndex(ui::ActionSheet&, int index) override {
        heard.push_back("sheet " + std::to_string(index));
    }
    std::vector<std::string> heard;
};

TEST_F(TouchDeliveryTest, AlertAndSheetButtonsAreFoundByTextAndTouched) {
    auto log = std::make_shared<DialogLog>();
    // Cancel is passed apart from the other titles; tapping the single other title reports index
    // 1, so cancel holds index 0.
    auto alert = ui::AlertView::make("提示", "确定要退出登录吗？", log, std::string("取消"), {"退出"});
    alert->show();
    settle();
    EXPECT_TRUE(driver->findByText("确定要退出登录吗？")) << "the message is a label on screen";
    EXPECT_TRUE(tapText("退出"));
    EXPECT_EQ(log->heard, (std::vector<std::string>{"alert 1"}));
    // The tap dismisses at once: the alert is no longer visible and its buttons leave the view
    // tree.
    EXPECT_FALSE(alert->isVisible());
    EXPECT_FALSE(driver->findByText("退出")) << "gone from the screen with the alert";
    settle();

    auto sheet = ui::ActionSheet::make("分享到", log, std::string("取消"), std::string("举报"), {"微信好友"});
    sheet->showInView(*window);
    settle();
    EXPECT_TRUE(tapText("举报"));
    settle();
    // Without a destructive title, the one other title takes index 0 and cancel is reported as
    // index 1, unlike the alert, where cancel was 0.
    sheet = ui::ActionSheet::make("分享到", log, std::string("取消"), std::nullopt, {"微信好友"});
    sheet->showInView(*window);
    settle();
    EXPECT_TRUE(tapText("取消"));
    EXPECT_EQ(log->heard, (std::vector<std::string>{"alert 1", "sheet 0", "sheet 1"}));
}

TEST_F(TouchDeliveryTest, ADialogStaysInFrontAndKeepsTouchesFromTheScreenBehind) {
    int behind = 0;
    struct Counter {
        int* taps;
        void tap() { ++*taps; }
    } counter{&behind};
    // The button covers a 375 by 667 frame, so any touch that nothing in front takes lands on it.
    auto button = ui::Button::make({0, 0, 375, 667});
    button->setTitle("背后", ui::ControlStateNormal);
    button->addTarget(&counter, &Counter::tap, ui::ControlEventTouchUpInside);
    window->addSubview(button);

    auto alert = ui::AlertView::make("", "网络不给力", {}, std::string("好"));
    alert->show();
    settle();
    window->addSubview(ui::View::make({0, 0, 10, 10}));  // a view added later still goes behind
    EXPECT_FALSE(driver->tap(button.get())) << "the dimming takes the touch";
    EXPECT_EQ(behind, 0);
    EXPECT_TRUE(tapText("好"));
    settle();
    // Once the alert is gone and its move-out is over, the same button takes touches again.
    EXPECT_TRUE(driver->tap(button.get()));
    EXPECT_EQ(behind, 1);
}

}  // namespace
