/*
 * Exercises the basic controls inside a window given by the WindowDriverTest fixture: per-state
 * button titles and colours, fitting a button's image, label sizing with insets and wrapping,
 * value-changed events from touch-driven slider, segmented and page controls, and the spinner's
 * visibility and clock-driven rotation. Each test builds its control fresh, drives it by direct
 * calls or through the fixture's driver and clock, and checks what can be observed.
 */
#include <gtest/gtest.h>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "tests/platform/ui/WindowDriverTest.h"

namespace {

class ControlsTest : public testsupport::WindowDriverTest {};

TEST_F(ControlsTest, ButtonShowsEachStatesValueAndFallsBackToNormal) {
    auto button = ui::Button::make({0, 0, 100, 40});
    button->setTitle("关注", ui::ControlStateNormal);
    button->setTitle("已关注", ui::ControlStateSelected);
    button->setTitleColor(gfx::Color::red(), ui::ControlStateNormal);
    button->setTitleColor(gfx::Color::gray(), ui::ControlStateDisabled);
    struct Case {
        bool selected, enabled, highlighted;
        const char* title;
        gfx::Color color;
    };
    // Each row sets selected, enabled and highlighted together. Only Normal (title and colour),
    // Selected (title) and Disabled (colour) have values, so any other state, such as highlighted,
    // shows the Normal ones.
    const Case cases[] = {
        {false, true, false, "关注", gfx::Color::red()},   {true, true, false, "已关注", gfx::Color::red()},
        {false, false, false, "关注", gfx::Color::gray()}, {false, true, true, "关注", gfx::Color::red()},
        {true, false, false, "关注", gfx::Color::red()},  // selected and disabled: no value of its own
    };
    for (const auto& c : cases) {
        button->setSelected(c.selected);
        button->setEnabled(c.enabled);
        button->setHighlighted(c.highlighted);
        // Both the getter and the title label's text are checked, so the label must follow the
        // state as well.
        EXPECT_EQ(button->currentTitle(), c.title);
        EXPECT_EQ(button->titleLabel()->text(), c.title);
        EXPECT_EQ(button->currentTitleColor(), c.color);
    }
}

TEST_F(ControlsTest, ButtonImageLargerThanTheButtonShrinksToFitKeepingItsShape) {
    struct Case {
        int width, height;
        gfx::Rect frame;
    };
    // Images larger than 66x66 scale by the smaller ratio and are centred: 264x132 scales by 66 /
    // 264 = 0.25 to 66x33, at y (66 - 33) / 2 = 16.5. The 20x10 image keeps its size, at ((66 -
    // 20) / 2, (66 - 10) / 2) = (23, 28).
    const Case cases[] = {
        {240, 240, {0, 0, 66, 66}},     // a downloaded avatar in a round button
        {264, 132, {0, 16.5, 66, 33}},  // wider than tall
        {20, 10, {23, 28, 20, 10}},     // smaller: natural size, centred
    };
    for (const auto& c : cases) {
        auto button = ui::Button::make({0, 0, 66, 66});
        button->setImage(ui::Image(gfx::Image(c.width, c.height)), ui::ControlStateNormal);
        // Layout must run before the image view has a frame to compare.
        button->layoutIfNeeded();
        EXPECT_EQ(button->imageView()->frame(), c.frame) << c.width << "x" << c.height;
    }
}

TEST_F(ControlsTest, LabelSizesToItsTextWithItsInsets) {
    auto label = ui::Label::make({0, 0, 50, 10});
    label->setText("abcd");
    label->setFont(gfx::Font::systemFont(10));
    const gfx::Size plain = label->sizeThatFits({0, 0});
    EXPECT_GT(plain.width, 0);
    EXPECT_GT(plain.height, 0);
    // Insets are (top, left, bottom, right), so width grows by 6 + 8 = 14 and height by 5 + 7 =
    // 12.
    label->setContentInsets({5, 6, 7, 8});
    EXPECT_EQ(label->sizeThatFits({0, 0}), (gfx::Size{plain.width + 14, plain.height + 12}));
    label->setContentInsets({});
    const gfx::Rect bare = label->textRectForBounds({0, 0, 500, 100}, 1);
    EXPECT_EQ(bare.size, plain);
    label->setContentInsets({5, 6, 7, 8});
    // The text's own rectangle, grown by the insets, from (left, top).
    EXPECT_EQ(label->textRectForBounds({0, 0, 500, 100}, 1),
              (gfx::Rect{6, 5, plain.width + 14, plain.height + 12}));
    label->setContentInsets({});

    // Zero lines allows wrapping, so offering half the one-line width must give a size no wider
    // than that, and taller.
    label->setNumberOfLines(0);
    label->setText("中文字体测试");
    const gfx::Size oneLine = label->sizeThatFits({0, 0});
    const gfx::Size wrapped = label->sizeThatFits({oneLine.width / 2, 0});
    EXPECT_LE(wrapped.width, oneLine.width / 2);
    EXPECT_GT(wrapped.height, oneLine.height) << "a narrower width wraps to more lines";

    // Captured before sizeToFit changes the frame.
    const gfx::Size offered = label->bounds().size;
    label->sizeToFit();
    EXPECT_EQ(label->frame().size, label->sizeThatFits(offered)) << "sizeToFit offers the current size";
}

TEST_F(ControlsTest, SliderSegmentsAndPagesSendValueChangedOnlyForTheMembersTouches) {
    int changes = 0;
    struct Counter {
        int* n;
        void changed() { ++*n; }
    } counter{&changes};

    // The 200-point track spans values 0 to 1, so the 50-point drag moves 0.5 to 0.75. The drag's
    // five moves send five changes, and setValue sends none.
    auto slider = ui::Slider::make({0, 0, 200, 30});
    slider->addTarget(&counter, &Counter::changed, ui::ControlEventValueChanged);
    window->addSubview(slider);
    slider->setValue(0.5);
    EXPECT_EQ(changes, 0);
    driver->drag({100, 15}, {150, 15}, 5);
    EXPECT_DOUBLE_EQ(slider->value(), 0.75);
    EXPECT_EQ(changes, 5);

    changes = 0;
    // Three segments over 300 points are 100 wide each, so x 250 falls in index 2. The second tap,
    // on the segment already selected, sends no change.
    auto segments = ui::SegmentedControl::make({"小", "中", "大"}, {0, 50, 300, 30});
    segments->addTarget(&counter, &Counter::changed, ui::ControlEventValueChanged);
    window->addSubview(segments);
    segments->setSelectedSegmentIndex(1);
    driver->tapAt({250, 60});
    EXPECT_EQ(segments->selectedSegmentIndex(), 2);
    driver->tapAt({250, 60});
    EXPECT_EQ(changes, 1);

    changes = 0;
    auto pages = ui::PageControl::make({0, 100, 100, 37});
    pages->setNumberOfPages(3);
    pages->addTarget(&counter, &Counter::changed, ui::ControlEventValueChanged);
    window->addSubview(pages);
    // x 90 lies right of the dots' centre, so each tap goes one page on. The third tap, already on
    // the last of 3 pages, changes nothing, giving 2 changes.
    driver->tapAt({90, 110});
    driver->tapAt({90, 110});
    driver->tapAt({90, 110});
    EXPECT_EQ(pages->currentPage(), 2);
    EXPECT_EQ(changes, 2);
}

TEST_F(ControlsTest, ActivityIndicatorHidesWhenStopped) {
    auto spinner = ui::ActivityIndicatorView::make(ui::ActivityIndicatorStyle::Gray);
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    // A quarter second turns the spinner a quarter turn, pi / 2.
    runFor(0.25);
    EXPECT_NEAR(spinner->rotation(), M_PI / 2, 1e-3);
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());
}

}  // namespace
