/*
 * Tests how the window routes touches to plain views, Buttons and their target-actions, tap
 * recognisers and tap counting, and how the driver finds views. Each test adds views to the
 * inherited window and sends synthetic fingers through the driver: touchDown returns an id that
 * later touchMove, touchUp and touchCancel calls name, while tap and tapAt make a whole touch.
 * TouchLog and TapCounts are views that keep what reaches them, and Target counts the actions
 * controls send.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/Button.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TapSeries.h"
#include "tests/platform/ui/WindowDriverTest.h"

namespace {

using ui::View;

// Records the touches that reach it.
struct TouchLog : View {
    // One word per phase, in the order the phases arrive.
    std::vector<std::string> events;
    void touchesBegan(const ui::Touches& t) override { events.push_back("began"); }
    void touchesMoved(const ui::Touches& t) override { events.push_back("moved"); }
    void touchesEnded(const ui::Touches& t) override { events.push_back("ended"); }
    void touchesCancelled(const ui::Touches& t) override { events.push_back("cancelled"); }
};

// The two handlers take different shapes, one given the control and one given nothing; both are
// registered with addTarget.
struct Target {
    int taps = 0;
    int downs = 0;
    void tapped(ui::Control&) { ++taps; }
    void touchedDown() { ++downs; }
};

class TouchTest : public testsupport::WindowDriverTest {};

TEST_F(TouchTest, TouchesAViewDoesNotHandleTravelToItsSuperview) {
    auto log = std::make_shared<TouchLog>();
    log->setFrame({0, 0, 200, 200});
    // The plain view lies on top of log at 10 to 60 on each axis and overrides no touch handler,
    // so a touch at (20, 20) that it does not handle is passed up to log.
    auto plain = View::make({10, 10, 50, 50});
    window->addSubview(log);
    log->addSubview(plain);

    // The returned id names this finger for the move and the release that follow.
    auto id = driver->touchDown({20, 20});
    driver->touchMove(id, {25, 25});
    driver->touchUp(id);
    EXPECT_EQ(log->events, (std::vector<std::string>{"began", "moved", "ended"}));

    // The touch stays with the view it began on, even when the finger leaves it.
    log->events.clear();
    id = driver->touchDown({20, 20});
    driver->touchMove(id, {300, 300});
    driver->touchCancel(id);
    EXPECT_EQ(log->events, (std::vector<std::string>{"began", "moved", "cancelled"}));
}

TEST_F(TouchTest, ButtonSendsTouchUpInsideOnlyWhenReleasedInside) {
    auto button = ui::Button::make({10, 10, 100, 40});
    window->addSubview(button);
    Target target;
    button->addTarget(&target, &Target::tapped, ui::ControlEventTouchUpInside);
    button->addTarget(&target, &Target::touchedDown, ui::ControlEventTouchDown);

    // A full tap inside counts both a touch-down and a touch-up-inside.
    EXPECT_TRUE(driver->tap(button.get()));
    EXPECT_EQ(target.taps, 1);
    EXPECT_EQ(target.downs, 1);

    // (20, 20) lies in the button's frame (10 to 110 across, 10 to 50 down), so the finger coming
    // down highlights it.
    auto id = driver->touchDown({20, 20});
    EXPECT_TRUE(button->isHighlighted());
    // At (300, 300) the finger is outside, so the highlight goes; releasing there sends no
    // touch-up-inside, leaving taps at 1 while downs reaches 2.
    driver->touchMove(id, {300, 300});
    EXPECT_FALSE(button->isHighlighted());
    driver->touchUp(id);
    EXPECT_EQ(target.taps, 1);
    EXPECT_EQ(target.downs, 2);
}

TEST_F(TouchTest, TheSameTargetActionAndEventRegisteredTwiceFiresOnce) {
    auto button = ui::Button::make({10, 10, 100, 40});
    window->addSubview(button);
    Target target, other;
    button->addTarget(&target, &Target::tapped, ui::ControlEventTouchUpInside);
    button->addTarget(&target, &Target::tapped, ui::ControlEventTouchUpInside);
    button->addTarget(&other, &Target::tapped, ui::ControlEventTouchUpInside);
    driver->tap(button.get());
    EXPECT_EQ(target.taps, 1);
    EXPECT_EQ(other.taps, 1);

    // Removing by target alone drops its registration, while other's keeps firing.
    button->removeTarget(&target);
    driver->tap(button.get());
    EXPECT_EQ(target.taps, 1);
    EXPECT_EQ(other.taps, 2);
}

TEST_F(TouchTest, ADisabledButtonSendsNothingAndPassesTheTouchOn) {
    auto log = std::make_shared<TouchLog>();
    log->setFrame({0, 0, 200, 200});
    window->addSubview(log);
    auto button = ui::Button::make({10, 10, 100, 40});
    log->addSubview(button);
    Target target;
    button->addTarget(&target, &Target::tapped, ui::ControlEventTouchUpInside);
    // Disabled, the button sends nothing and the touch goes on to its superview, which sees a
    // plain began and ended.
    button->setEnabled(false);
    driver->tap(button.get());
    EXPECT_EQ(target.taps, 0);
    EXPECT_EQ(log->events, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(TouchTest, AControlWinsOverItsSuperviewsTapRecogniser) {
    auto container = View::make({0, 0, 300, 300});
    window->addSubview(container);
    auto button = ui::Button::make({10, 10, 100, 40});
    container->addSubview(button);
    int recognised = 0;
    auto tap = ui::TapGestureRecognizer::make();
    // The action is a lambda that only counts recognitions.
    tap->addTarget(nullptr, [&](ui::GestureRecognizer&) { ++recognised; });
    container->addGestureRecognizer(tap);
    Target target;
    button->addTarget(&target, &Target::tapped, ui::ControlEventTouchUpInside);

    driver->tap(button.get());
    EXPECT_EQ(target.taps, 1);
    EXPECT_EQ(recognised, 0);

    // (200, 200) is inside the 300-point container but outside the button, so the recogniser alone
    // sees the tap.
    driver->tapAt({200, 200});
    EXPECT_EQ(recognised, 1);

    // A disabled control no longer shields the recogniser.
    button->setEnabled(false);
    driver->tap(button.get());
    EXPECT_EQ(recognised, 2);
}

TEST_F(TouchTest, ARecognisedTapCancelsTheTouchesOfTheViewBelowUnlessToldNotTo) {
    auto log = std::make_shared<TouchLog>();
    log->setFrame({0, 0, 200, 200});
    window->addSubview(log);
    auto tap = ui::TapGestureRecognizer::make();
    log->addGestureRecognizer(tap);
    // A recognised tap cancels the touch in the view below, so log ends with cancelled rather than
    // ended.
    driver->tapAt({50, 50});
    EXPECT_EQ(log->events, (std::vector<std::string>{"began", "cancelled"}));

    log->events.clear();
    tap->setCancelsTouchesInView(false);
    driver->tapAt({50, 50});
    EXPECT_EQ(log->events, (std::vector<std::string>{"began", "ended"}));
}

// Records the tap count of each touch that comes down on it.
struct TapCounts : View {
    std::vector<int> counts;
    // Records the tap count of the first touch in each began.
    void touchesBegan(const ui::Touches& t) override { counts.push_back(t.front()->tapCount()); }
};

TEST_F(TouchTest, TapsInARowAtOneSpotCountUpAndAPauseAMoveOrAnotherSpotStartsAgain) {
    auto view = std::make_shared<TapCounts>();
    view->setFrame({0, 0, 300, 300});
    window->addSubview(view);
    // Each step has a label for failure messages, the touches to make and the tap count expected
    // for its last touch.
    struct Step {
        const char* what;
        std::function<void()> touch;
        int count;
    };
    const gfx::Point spot{100, 100};
    // Steps run in order on one timeline and each count depends on the tap before it: the third
    // counts 3 because it comes 0.2 after two taps at the spot and only 4 and 3 points away.
    const std::vector<Step> steps{
        {"a first tap", [&] { driver->tapAt(spot); }, 1},
        {"at once again", [&] { driver->tapAt(spot); }, 2},
        {"a few points off, soon after",
         [&] {
             driver->pump(0.2);
             driver->tapAt({104, 103});
         },
         3},
        {"later than a double tap allows",
         [&] {
             // Pausing kInterval + 0.05 after the last tap starts a new series at 1; the next step
             // waits kInterval - 0.05 and continues it to 2.
             driver->pump(ui::TapSeries::kInterval + 0.05);
             driver->tapAt(spot);
         },
         1},
        {"in time",
         [&] {
             driver->pump(ui::TapSeries::kInterval - 0.05);
             driver->tapAt(spot);
         },
         2},
        {"somewhere else",
         [&] {
             // 50 points from the last tap, so the count starts again at 1.
             driver->tapAt({150, 100});
         },
         1},
        {"a drag is no tap",
         [&] {
             // The drag's own touch also records a count, but back() reads the tap at its end
             // point, which still counts 1.
             driver->drag({150, 100}, {200, 100});
             driver->tapAt({200, 100});
         },
         1},
    };
    for (const Step& step : steps) {
        // Cleared each step so back() is this step's last touch and an empty list means no touch
        // arrived.
        view->counts.clear();
        step.touch();
        ASSERT_FALSE(view->counts.empty()) << step.what;
        EXPECT_EQ(view->counts.back(), step.count) << step.what;
    }
}

TEST_F(TouchTest, DriverFindsViewsByTextTagAndClassAndSkipsHiddenOnes) {
    auto button = ui::Button::make({10, 10, 100, 40});
    button->setTitle("登录", ui::ControlStateNormal);
    button->setTag(7);
    auto label = ui::Label::make({10, 60, 100, 20});
    label->setText("登录");
    label->setHidden(true);
    window->addSubview(button);
    window->addSubview(label);
    // The hidden label is skipped, so only the button matches its own title.
    EXPECT_EQ(driver->findAllByText("登录"), (std::vector<View*>{button.get()}));
    EXPECT_EQ(driver->findByTag(7), button.get());
    // The hidden label is skipped, so the first Label found is the one the button uses for its
    // title.
    EXPECT_EQ(driver->findByClass<ui::Label>(), button->titleLabel().get());
    label->setHidden(false);
    EXPECT_EQ(driver->findAllByText("登录").size(), 2u);
}

}  // namespace
