/*
 * Pixel tests of how each kind of view and control draws. ViewKindDrawingTest puts controls on a
 * fresh white 200 by 120 root and renders it at scale 2 with ViewRenderer::snapshot; the probes
 * read the colour at a point in points (at), compare colours (expectColor, sameColor) or find the
 * bounds of the pixels a predicate accepts, optionally within a rect (inkBounds).
 * NavigationBarDrawingTest adds a bar with two items, and DialogDrawingTest renders a key window
 * at scale 1 to follow alerts and sheets as runFor advances their animation. The last test writes
 * screenshots for review.
 */
#include <gtest/gtest.h>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/DialogView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/PixelProbes.h"
#include "tests/support/TestEnvironment.h"

namespace {

using gfx::Color;
using testsupport::at;
using testsupport::expectColor;
using testsupport::inkBounds;
using testsupport::isDark;
using testsupport::sameColor;
using ui::View;
using ui::ViewRenderer;

// The tint expected on enabled and selected controls when no other tint is set.
constexpr Color kBlue = Color::rgb255(0, 122, 255);

// isBlue accepts a band around kBlue, whose green is about 0.48, so edge pixels of blue text still
// count; isRed does the same for red.
bool isBlue(Color c) { return c.a > 0.9 && c.b > 0.8 && c.r < 0.3 && c.g < 0.6 && c.g > 0.3; }
bool isRed(Color c) { return c.a > 0.9 && c.r > 0.8 && c.g < 0.4 && c.b < 0.4; }

class ViewKindDrawingTest : public testsupport::TestEnvironment {
  protected:
    // gtest builds a new fixture for each test, so every test starts with its own empty root.
    std::shared_ptr<View> root_ = View::make({0, 0, 200, 120});

    void SetUp() override {
        TestEnvironment::SetUp();
        root_->setBackgroundColor(Color::white());
    }
    gfx::Image snapshot() { return ViewRenderer::snapshot(*root_, 2); }
};

TEST_F(ViewKindDrawingTest, SegmentedControlFillsTheSelectedSegmentWithTheTint) {
    // Three segments across 180 points from x 10 are 60 wide each: 10 to 70, 70 to 130, 130 to
    // 190, so index 1 covers x 100 and x 40 lies in the first.
    auto segments = ui::SegmentedControl::make({"日", "周", "月"}, {10, 10, 180, 30});
    segments->setSelectedSegmentIndex(1);
    root_->addSubview(segments);
    gfx::Image image = snapshot();
    expectColor(at(image, 100, 14), kBlue, "selected segment");
    expectColor(at(image, 40, 14), Color::white(), "other segment");
    EXPECT_TRUE(inkBounds(image, isBlue, gfx::Rect{10, 10, 60, 30})) << "the other titles in the tint";
    EXPECT_TRUE(inkBounds(
        image, [](Color c) { return sameColor(c, Color::white()); }, gfx::Rect{70, 10, 60, 30}))
        << "the selected title in white";

    // A tint set on an ancestor colours the control; no selection leaves every segment empty.
    root_->setTintColor(Color::red());
    // With no selection every segment fills white; the probe at y 10.25 sits on the outline along
    // the top edge at y 10.
    segments->setSelectedSegmentIndex(ui::SegmentedControl::kNoSegment);
    image = snapshot();
    expectColor(at(image, 100, 14), Color::white(), "nothing selected");
    expectColor(at(image, 100, 10.25), Color::red(), "outline in the inherited tint");
}

TEST_F(ViewKindDrawingTest, PageControlDrawsTheCurrentDotApart) {
    root_->setBackgroundColor(Color::black());
    auto pages = ui::PageControl::make({0, 0, 200, 37});
    pages->setNumberOfPages(3);
    pages->setCurrentPage(2);
    root_->addSubview(pages);
    // Three dots 7 points wide, 16 apart, centred: at 84, 100 and 116 across the middle.
    gfx::Image image = snapshot();
    expectColor(at(image, 116, 18.5), Color::white(), "current page");
    const Color other = at(image, 84, 18.5);
    EXPECT_GT(other.r, 0.1);
    EXPECT_LT(other.r, 0.6) << "other pages dimmer";
    // x 92 lies halfway between the dots at 84 and 100.
    expectColor(at(image, 92, 18.5), Color::black(), "between dots");

    pages->setCurrentPageIndicatorTintColor(Color::red());
    pages->setPageIndicatorTintColor(Color::green());
    pages->setCurrentPage(0);
    image = snapshot();
    expectColor(at(image, 84, 18.5), Color::red(), "current page in its colour");
    expectColor(at(image, 116, 18.5), Color::green(), "other page in its colour");

    pages->setNumberOfPages(1);
    pages->setHidesForSinglePage(true);
    // One page with hidesForSinglePage draws nothing: no pixel rises above 0.1 red or green on the
    // black background.
    EXPECT_FALSE(inkBounds(snapshot(), [](Color c) { return c.r > 0.1 || c.g > 0.1; }));
}

TEST_F(ViewKindDrawingTest, SliderSplitsItsTrackAtTheThumb) {
    auto slider = ui::Slider::make({0, 40, 200, 30});
    // At 0.5 the thumb sits at x 100 of the 200-point track, so x 40 is on the minimum side and x
    // 160 on the other.
    slider->setValue(0.5);
    root_->addSubview(slider);
    gfx::Image image = snapshot();
    expectColor(at(image, 40, 55), kBlue, "track before the thumb");
    const Color after = at(image, 160, 55);
    EXPECT_TRUE(after.r > 0.6 && after.r < 0.8 && std::abs(after.r - after.b) < 0.02)
        << "grey track after it";
    expectColor(at(image, 100, 50), Color::white(), "thumb in the middle");

    // At 1 the thumb is at the end, so x 160 is on the minimum side and takes its new red tint.
    slider->setValue(1);
    slider->setMinimumTrackTintColor(Color::red());
    image = snapshot();
    expectColor(at(image, 160, 55), Color::red(), "the whole track is the minimum side at the end");
}

TEST_F(ViewKindDrawingTest, ActivityIndicatorTurnsOnTheClockAndHidesWhenStopped) {
    auto spinner = ui::ActivityIndicatorView::make(ui::ActivityIndicatorStyle::Gray);
    spinner->setCenter({100, 60});
    root_->addSubview(spinner);
    // Any pixel below 0.95 red counts as ink on the white root.
    auto anyInk = [](Color c) { return c.r < 0.95; };
    EXPECT_FALSE(inkBounds(snapshot(), anyInk)) << "stopped and hidden";

    spinner->startAnimating();
    const gfx::Image first = snapshot();
    const auto ink = inkBounds(first, anyInk);
    ASSERT_TRUE(ink);
    EXPECT_TRUE(spinner->frame().contains(*ink));
    // Advancing the clock a quarter second; the loops then compare the 20-point square around the
    // centre (100, 60) pixel by pixel and stop at the first difference.
    runFor(0.25);
    const gfx::Image quarter = snapshot();
    bool changed = false;
    for (double y = 50; y <= 70 && !changed; y += 1) {
        for (double x = 90; x <= 110 && !changed; x += 1)
            changed = !sameColor(at(first, x, y), at(quarter, x, y));
    }
    EXPECT_TRUE(changed) << "a quarter turn later the spokes have moved";

    spinner->stopAnimating();
    EXPECT_FALSE(inkBounds(snapshot(), anyInk));
}

TEST_F(ViewKindDrawingTest, TextViewWrapsItsTextFromTheTopInsideItsInset) {
    auto text = ui::TextView::make({10, 10, 100, 100});
    text->setFont(gfx::Font::systemFont(14));
    text->setText("分享文章给朋友，朋友阅读后你就可以赚钱");
    root_->addSubview(text);
    const auto ink = inkBounds(snapshot(), isDark);
    ASSERT_TRUE(ink);
    // The ink must start at least 8 points below the view's top at y 10 and stay in the view.
    EXPECT_TRUE((gfx::Rect{10, 18, 100, 92}).contains(*ink)) << "below the top inset, inside the view";
    EXPECT_LT(ink->minY(), 30) << "from the top, not centred";
    EXPECT_GT(ink->height(), 2 * 14) << "wrapped to several lines";
    // At most 105 leaves 5 points before the right edge at 110.
    EXPECT_LE(ink->maxX(), 105) << "inside the line padding";
}

class Cities : public ui::PickerViewDataSource, public ui::PickerViewDelegate {
  public:
    // Two columns of 5 and 3 rows; each title is a column prefix and the row number.
    int numberOfComponentsInPickerView(ui::PickerView&) override { return 2; }
    int numberOfRowsInComponent(ui::PickerView&, int component) override { return component == 0 ? 5 : 3; }
    std::string titleForRow(ui::PickerView&, int row, int component) override {
        return (component == 0 ? "省" : "市") + std::to_string(row);
    }
};

TEST_F(ViewKindDrawingTest, PickerShowsEachColumnsSelectedRowInTheMiddleBand) {
    auto cities = std::make_shared<Cities>();
    auto picker = ui::PickerView::make({0, 0, 200, 120});
    picker->setDataSource(cities);
    picker->setDelegate(cities);
    // Row 2 of column 0; column 1 stays at row 0.
    picker->selectRow(2, 0, false);
    root_->addSubview(picker);
    const gfx::Image image = snapshot();
    // The middle band is y 44 to 76, 16 points each side of the picker's centre at 60.
    const gfx::Rect band{0, 44, 200, 32};
    const auto left = inkBounds(image, isDark, gfx::Rect{0, 44, 100, 32});
    const auto right = inkBounds(image, isDark, gfx::Rect{100, 44, 100, 32});
    ASSERT_TRUE(left && right) << "both columns show their selected row in black";
    EXPECT_TRUE(band.contains(*left));
    auto grey = [](Color c) { return c.a > 0.9 && c.r < 0.9 && c.r > 0.4 && std::abs(c.r - c.b) < 0.02; };
    EXPECT_TRUE(inkBounds(image, grey, gfx::Rect{0, 0, 100, 43})) << "rows above, paler";
    // Column 1 is on its row 0, so no row is drawn above its band.
    EXPECT_FALSE(inkBounds(image, isDark, gfx::Rect{100, 0, 100, 43})) << "the first row has nothing above";
}

TEST_F(ViewKindDrawingTest, CellsShowTheirSelectionAndAccessory) {
    using Style = ui::TableViewCellSelectionStyle;
    struct Case {
        const char* what;
        Style style;
        bool selected, highlighted;
        Color expected;
    } cases[] = {
        {"plain", Style::Default, false, false, Color::white()},
        {"selected", Style::Default, true, false, Color::rgb255(217, 217, 217)},
        {"highlighted", Style::Gray, false, true, Color::rgb255(217, 217, 217)},
        {"selected without a selection style", Style::None, true, false, Color::white()},
    };
    auto cell = std::make_shared<ui::TableViewCell>(gfx::Rect{0, 0, 200, 44});
    root_->addSubview(cell);
    // One cell serves every case, and each case sets selection, highlight and style so nothing
    // carries over from the case before.
    for (const auto& c : cases) {
        cell->setSelectionStyle(c.style);
        cell->setSelected(c.selected, false);
        cell->setHighlighted(c.highlighted, false);
        expectColor(at(snapshot(), 100, 22), c.expected, c.what);
    }

    // Both states cleared so the white cell leaves only the accessory as ink.
    cell->setSelected(false, false);
    cell->setHighlighted(false, false);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    auto anyInk = [](Color c) { return c.r < 0.9; };
    const auto chevron = inkBounds(snapshot(), anyInk);
    ASSERT_TRUE(chevron);
    EXPECT_TRUE((gfx::Rect{170, 10, 20, 24}).contains(*chevron));
    cell->setAccessoryType(ui::TableViewCellAccessoryType::Checkmark);
    EXPECT_TRUE(inkBounds(snapshot(), isBlue, gfx::Rect{170, 10, 20, 24})) << "a checkmark in the tint";
}

class NavigationBarDrawingTest : public ViewKindDrawingTest {
  protected:
    // The bar starts at y 20, leaving a 20-point band above it that its fill is expected to cover.
    std::shared_ptr<ui::NavigationBar> bar_ = std::make_shared<ui::NavigationBar>(gfx::Rect{0, 20, 200, 44});
    ui::NavigationItem home_, detail_;

    void SetUp() override {
        ViewKindDrawingTest::SetUp();
        home_.setTitle("首页");
        detail_.setTitle("文章详情");
        root_->addSubview(bar_);
    }
};

TEST_F(NavigationBarDrawingTest, TitleIsCentredInsideTheBarOverItsFill) {
    bar_->setItems({&home_});
    bar_->setBarTintColor(Color::rgb255(250, 250, 200));
    const gfx::Image image = snapshot();
    const auto ink = inkBounds(image, isDark);
    ASSERT_TRUE(ink);
    EXPECT_TRUE((gfx::Rect{0, 20, 200, 44}).contains(*ink));
    EXPECT_NEAR(ink->midX(), 100, 1.5);
    // (5, 5) lies above the bar's frame yet shows its fill.
    expectColor(at(image, 5, 5), Color::rgb255(250, 250, 200), "the fill reaches under the status bar");
    expectColor(at(image, 5, 40), Color::rgb255(250, 250, 200), "the bar's fill");
    EXPECT_FALSE(inkBounds(image, isBlue)) << "no back button on the first screen";
    // y 64.2 is just under the bar's bottom edge at 64.
    const Color hairline = at(image, 100, 64.2);
    EXPECT_LT(hairline.r, 0.85) << "the hairline under the bar";

    // Hiding every subview of the background view takes the hairline away.
    for (const auto& v : bar_->backgroundView()->subviews()) v->setHidden(true);
    expectColor(at(snapshot(), 100, 64.2), Color::white(), "hairline hidden");

    // A clear background image makes the bar see-through.
    gfx::Image clear(1, 1);
    bar_->backgroundView()->setImage(ui::Image(clear));
    expectColor(at(snapshot(), 5, 40), Color::white(), "no fill under a background image");
}

TEST_F(NavigationBarDrawingTest, PushedScreenShowsTheBackButtonUntilItSetsLeftItems) {
    // Two items put detail_ on top with a back button on the left made from the chevron and
    // home_'s title.
    bar_->setItems({&home_, &detail_});
    gfx::Image image = snapshot();
    const auto back = inkBounds(image, isBlue);
    ASSERT_TRUE(back);
    EXPECT_LT(back->minX(), 15);
    EXPECT_GT(back->width(), 30) << "the chevron and the title of the screen below";
    EXPECT_LT(back->maxX(), 100);

    bar_->setTintColor(Color::red());
    detail_.setLeftBarButtonItem(
        ui::BarButtonItem::withTitle("关闭", ui::BarButtonItemStyle::Plain, nullptr));
    detail_.setRightBarButtonItem(ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Action));
    image = snapshot();
    const auto left = inkBounds(image, isRed, gfx::Rect{0, 20, 100, 44});
    const auto right = inkBounds(image, isRed, gfx::Rect{100, 20, 100, 44});
    ASSERT_TRUE(left && right);
    // The left item replaces the back button and is narrower than it; with the bar tinted red, no
    // blue remains.
    EXPECT_LT(left->width(), back->width()) << "the left item in place of the back button";
    EXPECT_GT(right->minX(), 160);
    EXPECT_FALSE(inkBounds(image, isBlue));
}

TEST_F(NavigationBarDrawingTest, ItemImagesTakeTheTintUnlessKeptOriginal) {
    gfx::Image square(20, 20);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) square.setPixel(x, y, Color::green());
    }
    home_.setLeftBarButtonItem(
        ui::BarButtonItem::withImage(ui::Image(square), ui::BarButtonItemStyle::Plain, nullptr));
    home_.setRightBarButtonItem(ui::BarButtonItem::withImage(
        ui::Image(square).imageWithRenderingMode(ui::Image::RenderingMode::AlwaysOriginal),
        ui::BarButtonItemStyle::Plain, nullptr));
    bar_->setItems({&home_});
    const gfx::Image image = snapshot();
    // x 18 falls on the left item and x 182 on the right one, both at the bar's mid-height.
    expectColor(at(image, 18, 42), kBlue, "template image in the tint");
    expectColor(at(image, 182, 42), Color::green(), "original image");
}

TEST_F(ViewKindDrawingTest, TemplateImagesTakeTheTintWhereThePlatformTintsThem) {
    gfx::Image square(10, 10);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) square.setPixel(x, y, Color::green());
    }
    using Mode = ui::Image::RenderingMode;
    // Template images take the tint in an image view only when AlwaysTemplate, in a system button
    // unless AlwaysOriginal, and never in a custom button on Automatic.
    struct Case {
        const char* what;
        bool inButton;
        ui::ButtonType type;
        Mode mode;
        Color expected;
    } cases[] = {
        {"image view, automatic", false, ui::ButtonType::Custom, Mode::Automatic, Color::green()},
        {"image view, template", false, ui::ButtonType::Custom, Mode::AlwaysTemplate, kBlue},
        {"system button, automatic", true, ui::ButtonType::System, Mode::Automatic, kBlue},
        {"system button, original", true, ui::ButtonType::System, Mode::AlwaysOriginal, Color::green()},
        {"custom button, automatic", true, ui::ButtonType::Custom, Mode::Automatic, Color::green()},
    };
    for (const auto& c : cases) {
        const ui::Image image = ui::Image(square).imageWithRenderingMode(c.mode);
        std::shared_ptr<View> view;
        if (c.inButton) {
            auto button = ui::Button::make({0, 0, 40, 40}, c.type);
            button->setImage(image, ui::ControlStateNormal);
            view = button;
        } else {
            auto imageView = ui::ImageView::make({0, 0, 40, 40});
            imageView->setImage(image);
            imageView->setContentMode(ui::ContentMode::Center);
            view = imageView;
        }
        root_->addSubview(view);
        expectColor(at(snapshot(), 20, 20), c.expected, c.what);
        // Each case removes its view so the next one alone covers (20, 20).
        view->removeFromSuperview();
    }
}

TEST_F(ViewKindDrawingTest, TabBarTintsTheSelectedTabOnly) {
    gfx::Image dot(24, 24);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) dot.setPixel(x, y, Color::black());
    }
    ui::TabBarItem home, mine;
    home.setTitle("首页");
    home.setImage(ui::Image(dot));
    mine.setTitle("我的");
    mine.setImage(ui::Image(dot));
    mine.setBadgeValue("3");
    auto bar = std::make_shared<ui::TabBar>(gfx::Rect{0, 71, 200, 49});
    bar->setItems({&home, &mine});
    bar->setSelectedIndex(0);
    root_->addSubview(bar);
    gfx::Image image = snapshot();
    expectColor(at(image, 50, 85), kBlue, "selected tab's image");
    // The unselected tab's image shows in grey instead of the tint.
    expectColor(at(image, 150, 85), Color::rgb255(146, 146, 146), "other tab's image");
    const auto titles = inkBounds(image, isBlue, gfx::Rect{0, 100, 100, 20});
    ASSERT_TRUE(titles) << "the selected title under its image, in the tint";
    EXPECT_NEAR(titles->midX(), 50, 1.5);
    // The badge shows as red in the right part of the tab's top 20 points.
    EXPECT_TRUE(inkBounds(image, isRed, gfx::Rect{150, 71, 50, 20})) << "the badge";

    bar->setSelectedIndex(1);
    image = snapshot();
    expectColor(at(image, 50, 85), Color::rgb255(146, 146, 146), "no longer selected");
    expectColor(at(image, 150, 85), kBlue, "now selected");
}

TEST_F(ViewKindDrawingTest, ToolbarSpreadsItemsAcrossFlexibleSpace) {
    auto toolbar = ui::Toolbar::make({0, 76, 200, 44});
    toolbar->setItems({ui::BarButtonItem::withTitle("上一篇", ui::BarButtonItemStyle::Plain, nullptr),
                       ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::FlexibleSpace),
                       ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Add)});
    root_->addSubview(toolbar);
    const gfx::Image image = snapshot();
    const auto first = inkBounds(image, isBlue, gfx::Rect{0, 76, 100, 44});
    const auto last = inkBounds(image, isBlue, gfx::Rect{100, 76, 100, 44});
    ASSERT_TRUE(first && last);
    EXPECT_LT(first->minX(), 15);
    // The flexible space pushes the Add item against the right end, past x 185.
    EXPECT_GT(last->maxX(), 185);
    EXPECT_TRUE((gfx::Rect{0, 76, 200, 44}).contains(*last));

    toolbar->items().front()->setEnabled(false);
    const gfx::Image disabled = snapshot();
    EXPECT_FALSE(inkBounds(disabled, isBlue, gfx::Rect{0, 76, 100, 44})) << "a disabled item is paler";
    auto paleBlue = [](Color c) { return c.b > 0.9 && c.r > 0.5 && c.r < 0.95; };
    // The disabled item's title matches a paler blue rather than isBlue.
    EXPECT_TRUE(inkBounds(disabled, paleBlue, gfx::Rect{0, 76, 100, 44}));
}

class DialogDrawingTest : public testsupport::TestEnvironment {
  protected:
    std::shared_ptr<ui::Window> window_ = ui::Window::make();

    void SetUp() override {
        TestEnvironment::SetUp();
        window_->setBackgroundColor(Color::white());
        // Making the window key before each test lets the dialogs shown over the key window appear
        // in it.
        window_->makeKeyAndVisible();  // alerts show over the key window
    }
    gfx::Image snapshot() { return ViewRenderer::snapshot(*window_, 1); }
    // A dialog's moving in or out is over.
    void settle() { runFor(ui::DialogView::kAnimationDuration); }
};

// The white window as it reads under a dialog's dimming when fully in.
constexpr Color kDimmedWhite = Color::rgb255(153, 153, 153);

TEST_F(DialogDrawingTest, AlertButtonsAreDrawnOverTheDimmedWindowInTheirOrder) {
    auto alert = ui::AlertView::make("提示", "确定要退出登录吗？", {}, std::string("取消"), {"退出登录"});
    alert->show();
    settle();
    gfx::Image image = snapshot();
    expectColor(at(image, 10, 10), kDimmedWhite, "dimmed window");
    const Color box = at(image, 70, 300);
    EXPECT_GT(box.r, 0.9) << "the alert itself is light";
    // Two buttons side by side at the bottom of the box: the cancel button (index 0) on the left.
    const auto buttons = inkBounds(image, isBlue);
    ASSERT_TRUE(buttons);
    // 270 points from x 52.5 splits into halves of 135 meeting at 187.5; the row adds 5 points
    // above and below the button text.
    const gfx::Rect row{52.5, buttons->minY() - 5, 270, buttons->height() + 10};
    const auto cancel = inkBounds(image, isBlue, gfx::Rect{52.5, row.minY(), 135, row.height()});
    const auto other = inkBounds(image, isBlue, gfx::Rect{187.5, row.minY(), 135, row.height()});
    ASSERT_TRUE(cancel && other);
    EXPECT_LT(cancel->width(), other->width()) << "two characters left of four";
    const auto text = inkBounds(image, isDark);
    ASSERT_TRUE(text);
    EXPECT_LT(text->maxY(), buttons->minY()) << "title and message above the buttons";

    // Index 0 is the cancel button, so this dismisses the alert.
    alert->tapButton(0);
    settle();
    expectColor(at(snapshot(), 10, 10), Color::white(), "gone with its dimming");
}

TEST_F(DialogDrawingTest, AnAlertWithAVeryLongMessageStaysOnTheScreenWithItsButtons) {
    std::string message;
    // 80 repeats make a message far taller than the window; the box must fit, with dimming still
    // seen at y 10 and y 657.
    for (int i = 0; i < 80; ++i) message += "网络连接失败，请稍后重试。";
    auto alert = ui::AlertView::make("提示", message, {}, std::string("好"));
    alert->show();
    settle();
    const gfx::Image image = snapshot();
    expectColor(at(image, 60, 10), kDimmedWhite, "dimmed above the box");
    expectColor(at(image, 187, 657), kDimmedWhite, "dimmed below the box");
    EXPECT_TRUE(inkBounds(image, isBlue)) << "the button is on the screen";
}

TEST_F(DialogDrawingTest, StackedAlertButtonsPutTheCancelButtonLast) {
    // A long cancel title stacks the buttons in rows, putting cancel in the bottom row.
    auto alert = ui::AlertView::make("", "", {}, std::string("取消取消取消"), {"一", "二"});
    alert->show();
    settle();
    const gfx::Image image = snapshot();
    const auto all = inkBounds(image, isBlue);
    ASSERT_TRUE(all);
    EXPECT_GT(all->height(), 2 * 44) << "three rows";
    const auto bottom = inkBounds(image, isBlue, gfx::Rect{0, all->maxY() - 20, 375, 20});
    ASSERT_TRUE(bottom);
    EXPECT_GT(bottom->width(), 40) << "the long cancel title in the bottom row";
}

TEST_F(DialogDrawingTest, ActionSheetShowsTheDestructiveButtonFirstAndCancelApartAtTheBottom) {
    auto sheet =
        ui::ActionSheet::make("分享到", {}, std::string("取消"), std::string("删除"), {"微信", "QQ"});
    sheet->showInView(*window_);
    settle();
    const gfx::Image image = snapshot();
    expectColor(at(image, 10, 10), kDimmedWhite, "dimmed window");
    const auto red = inkBounds(image, isRed);
    const auto blue = inkBounds(image, isBlue);
    ASSERT_TRUE(red && blue);
    EXPECT_LT(red->maxY(), blue->minY()) << "destructive above the others";
    // 667 - 8 - 57 is 602; the cancel box's blue must reach below it.
    EXPECT_GT(blue->maxY(), 667 - 8 - 57) << "the cancel button in the bottom box";
    // y 598 falls in the 4-point gap between the button group and the cancel box.
    expectColor(at(image, 187, 667 - 8 - 57 - 4), kDimmedWhite, "a gap between the group and cancel");

    // A sheet shown in another window is not in this one's picture.
    auto other = ui::Window::make();
    auto elsewhere = ui::ActionSheet::make("", {}, std::string("取消"), std::nullopt);
    // Shown in a window that is not rendered here, so once the first sheet is gone this window is
    // plain white.
    elsewhere->showInView(*other);
    sheet->tapButton(0);
    settle();
    expectColor(at(snapshot(), 10, 10), Color::white(), "nothing shown here");
}

TEST_F(DialogDrawingTest, DialogsMoveInAndOutOverTheirTime) {
    const double half = ui::DialogView::kAnimationDuration / 2;
    // Between white and full dimming: corner red under 0.95 and over kDimmedWhite's red by 0.05.
    auto halfDimmed = [&](const char* when) {
        const Color corner = at(snapshot(), 10, 10);
        EXPECT_LT(corner.r, 0.95) << when;
        EXPECT_GT(corner.r, kDimmedWhite.r + 0.05) << when;
    };
    auto alert = ui::AlertView::make("提示", "网络不给力", {}, std::string("好"));
    alert->show();
    expectColor(at(snapshot(), 10, 10), Color::white(), "not dimmed as it starts");
    runFor(half);
    halfDimmed("half way in");
    runFor(half);
    expectColor(at(snapshot(), 10, 10), kDimmedWhite, "in");
    alert->tapButton(0);
    runFor(half);
    halfDimmed("half way out");
    runFor(half);
    expectColor(at(snapshot(), 10, 10), Color::white(), "out");

    auto sheet = ui::ActionSheet::make("分享到", {}, std::string("取消"), std::nullopt, {"微信", "QQ"});
    sheet->showInView(*window_);
    runFor(half);
    const auto rising = inkBounds(snapshot(), isBlue);
    settle();
    const auto shown = inkBounds(snapshot(), isBlue);
    ASSERT_TRUE(rising && shown);
    // Half way in, the sheet's blue starts over 50 points lower than when fully shown.
    EXPECT_GT(rising->minY(), shown->minY() + 50) << "half way up from the bottom edge";
    sheet->tapButton(1);
    runFor(half);
    // Fading as it sinks: its titles pale but stay bluer than the grey around.
    const auto sinking = inkBounds(snapshot(), [](Color c) { return c.b > c.r + 0.2; });
    ASSERT_TRUE(sinking);
    EXPECT_GT(sinking->minY(), shown->minY() + 50) << "half way down";
    settle();
    EXPECT_FALSE(inkBounds(snapshot(), isBlue)) << "gone at the end";
}

class SettingsRows : public ui::TableViewDataSource {
  public:
    // One section of three rows; row 1 takes a checkmark and the others a chevron.
    int numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    int numberOfRowsInSection(ui::TableView&, int) override { return 3; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& ip) override {
        auto cell = table.dequeueReusableCell("Row", ip);
        // Indexed by the row, which is 0 to 2 for the three rows reported.
        static const char* titles[] = {"消息通知", "清除缓存", "关于我们"};
        auto label = ui::Label::make({15, 0, 200, 44});
        label->setText(titles[ip.row]);
        cell->contentView()->addSubview(label);
        cell->setAccessoryType(ip.row == 1 ? ui::TableViewCellAccessoryType::Checkmark
                                           : ui::TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
};

// Every kind on the screens of a tab bar controller with a navigation stack, written as screenshots
// for a person to look at.
TEST_F(DialogDrawingTest, SampleScreensOfEveryKind) {
    auto controls = std::make_shared<ui::ViewController>();
    controls->setTitle("控件");
    controls->navigationItem().setRightBarButtonItem(
        ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Action));
    controls->navigationItem().setLeftBarButtonItem(
        ui::BarButtonItem::withTitle("编辑", ui::BarButtonItemStyle::Plain, nullptr));
    auto navigation = ui::NavigationController::make(controls);
    auto mine = std::make_shared<ui::ViewController>();
    mine->setTitle("我的");
    gfx::Image icon(50, 50, 2);
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 50; ++x) {
            // Sets black every pixel within 20 of (25, 25), since 20 squared is 400: a filled
            // disc.
            if ((x - 25) * (x - 25) + (y - 25) * (y - 25) < 400) icon.setPixel(x, y, Color::black());
        }
    }
    navigation->tabBarItem().setTitle("控件");
    navigation->tabBarItem().setImage(ui::Image(icon));
    mine->tabBarItem().setImage(ui::Image(icon));
    mine->tabBarItem().setBadgeValue("2");
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({navigation, mine});
    window_->setRootViewController(tabs);
    window_->makeKeyAndVisible();

    View& screen = *controls->view();
    screen.setBackgroundColor(Color::white(0.94, 1));
    auto label = ui::Label::make({16, 74, 343, 22});
    label->setText("分享文章，朋友阅读后即可赚钱");
    auto button = ui::Button::make({16, 104, 120, 30}, ui::ButtonType::System);
    button->setTitle("立即分享", ui::ControlStateNormal);
    auto field = ui::TextField::make({146, 104, 213, 30});
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    field->setPlaceholder("请输入手机号");
    auto segments = ui::SegmentedControl::make({"今日", "本周", "本月"}, {16, 146, 343, 29});
    segments->setSelectedSegmentIndex(0);
    auto slider = ui::Slider::make({16, 186, 343, 31});
    slider->setValue(0.3);
    auto strip = View::make({16, 228, 343, 60});
    strip->setBackgroundColor(Color::darkGray());
    auto pages = ui::PageControl::make({0, 0, 343, 37});
    pages->setNumberOfPages(5);
    pages->setCurrentPage(1);
    strip->addSubview(pages);
    auto spinner = ui::ActivityIndicatorView::make(ui::ActivityIndicatorStyle::White);
    spinner->setCenter({171, 46});
    spinner->startAnimating();
    strip->addSubview(spinner);
    auto bigSpinner = ui::ActivityIndicatorView::make(ui::ActivityIndicatorStyle::Gray);
    bigSpinner->setCenter({340, 200});
    auto text = ui::TextView::make({16, 298, 343, 80});
    text->setFont(gfx::Font::systemFont(15));
    text->setText("阅读赚钱规则：\n好友通过你分享的链接阅读文章，你将获得相应的收益，收益每日结算。");
    auto cities = std::make_shared<Cities>();
    auto picker = ui::PickerView::make({16, 388, 343, 160});
    picker->setBackgroundColor(Color::white());
    picker->setDataSource(cities);
    picker->setDelegate(cities);
    picker->selectRow(2, 0, false);
    picker->selectRow(1, 1, false);
    auto toolbar = ui::Toolbar::make({0, 574, 375, 44});
    toolbar->setItems({ui::BarButtonItem::withTitle("上一篇", ui::BarButtonItemStyle::Plain, nullptr),
                       ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::FlexibleSpace),
                       ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Search),
                       ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::FlexibleSpace),
                       ui::BarButtonItem::withTitle("完成", ui::BarButtonItemStyle::Done, nullptr)});
    for (const auto& v : std::vector<std::shared_ptr<View>>{label, button, field, segments, slider, strip,
                                                            text, picker, toolbar}) {
        screen.addSubview(v);
    }
    runFor(0.3);
    gfx::Image image = ViewRenderer::snapshot(*window_);
    // 120 to 255 across is centred on 187.5, where the title should be.
    const auto title = inkBounds(image, isDark, gfx::Rect{120, 20, 135, 44});
    ASSERT_TRUE(title) << "the navigation bar's title";
    EXPECT_NEAR(title->midX(), 187.5, 2);
    // The first tab takes the left half of the tab bar, 49 points tall from y 618.
    EXPECT_TRUE(inkBounds(image, isBlue, gfx::Rect{0, 618, 187, 49})) << "the selected tab";
    EXPECT_TRUE(ui::writeScreenshot(*window_, "kinds-controls"));

    auto detail = std::make_shared<ui::ViewController>();
    detail->setTitle("文章详情");
    navigation->pushViewController(detail, false);
    detail->view()->setBackgroundColor(Color::white());
    auto rows = std::make_shared<SettingsRows>();
    auto table = ui::TableView::make({0, 64, 375, 554});
    table->registerCellClass<ui::TableViewCell>("Row");
    table->setSeparatorInset({0, 15, 0, 0});
    table->setDataSource(rows);
    detail->view()->addSubview(table);
    table->reloadData();
    table->selectRow(ui::IndexPath{0, 2}, false, ui::TableViewScrollPosition::None);
    runFor(1);
    EXPECT_TRUE(inkBounds(ViewRenderer::snapshot(*window_), isBlue, gfx::Rect{0, 20, 120, 44}))
        << "back button";
    EXPECT_TRUE(ui::writeScreenshot(*window_, "kinds-pushed"));

    auto alert = ui::AlertView::make("提示", "确定要退出登录吗？", {}, std::string("取消"), {"退出"});
    alert->show();
    runFor(ui::DialogView::kAnimationDuration);
    EXPECT_TRUE(ui::writeScreenshot(*window_, "kinds-alert"));
    // Cancel at index 0 dismisses each dialog before the next one is shown.
    alert->tapButton(0);
    runFor(ui::DialogView::kAnimationDuration);

    auto sheet = ui::ActionSheet::make("分享到", {}, std::string("取消"), std::string("举报"),
                                       {"微信好友", "朋友圈", "QQ"});
    sheet->showInView(*window_);
    runFor(ui::DialogView::kAnimationDuration);
    EXPECT_TRUE(ui::writeScreenshot(*window_, "kinds-sheet"));
    sheet->tapButton(0);
}

}  // namespace
