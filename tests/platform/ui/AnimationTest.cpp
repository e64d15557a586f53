/*
 * Drives view animations on the test clock through runFor. Inside an animation block the model
 * property changes at once, while presentation() reports the value the clock has reached, and a
 * completion runs when its own animation's time is up. The tests trace linear curves, delays,
 * superseding animations, keyframes, springs, rotations and transactions to exact values, and they
 * show that with animations off completions still wait for the next turn of the loop.
 */
#include <gtest/gtest.h>

#include "platform/ui/Animation.h"
#include "platform/ui/View.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ui::View;

class AnimationTest : public testsupport::TestEnvironment {};

TEST_F(AnimationTest, TheModelChangesAtOnceWhileThePresentationMovesOnTheClock) {
    auto v = View::make({0, 0, 100, 100});
    bool done = false;
    View::animateWithDuration(
        1.0, 0, ui::AnimationOptionCurveLinear,
        [&] {
            v->setFrame({100, 0, 100, 100});
            v->setAlpha(0);
        },
        [&](bool finished) { done = finished; });
    EXPECT_EQ(v->frame().origin.x, 100);
    EXPECT_EQ(v->alpha(), 0);
    // Immediately after the call the model already holds 100 while the presentation still shows 0.
    EXPECT_EQ(v->presentation().frame().origin.x, 0);
    runFor(0.25);
    // A quarter of a linear second gives x = 0 + 0.25 × 100 = 25 and alpha = 1 − 0.25 = 0.75.
    EXPECT_NEAR(v->presentation().frame().origin.x, 25, 1e-6);
    EXPECT_NEAR(v->presentation().alpha, 0.75, 1e-6);
    EXPECT_TRUE(v->hasRunningAnimations());
    // The clock stands at 0.99 here, so the completion has not run. It runs with finished true at
    // exactly 1.0.
    runFor(0.74);
    EXPECT_FALSE(done);
    runFor(0.01);
    EXPECT_TRUE(done);
    EXPECT_EQ(v->presentation().frame().origin.x, 100);
    EXPECT_FALSE(v->hasRunningAnimations());
}

TEST_F(AnimationTest, EachCompletionRunsAtItsOwnEndWhenAnimationsSupersedeEachOther) {
    auto v = View::make({0, 0, 10, 10});
    std::vector<std::string> order;
    View::animateWithDuration(
        1.0, [&] { v->setAlpha(0); }, [&](bool) { order.push_back("long"); });
    runFor(0.2);
    // Takes over the same property from where it is seen now.
    double seen = v->presentation().alpha;
    // Starts at 0.2 s from the alpha currently shown, so the picture does not jump, and it ends at
    // 0.5 s.
    View::animateWithDuration(
        0.3, 0, ui::AnimationOptionBeginFromCurrentState, [&] { v->setAlpha(1); },
        [&](bool) { order.push_back("short"); });
    EXPECT_DOUBLE_EQ(v->presentation().alpha, seen);
    runFor(0.29);
    EXPECT_TRUE(order.empty());
    runFor(0.01);
    EXPECT_EQ(order, (std::vector<std::string>{"short"}));
    EXPECT_EQ(v->presentation().alpha, 1);  // the superseded fade no longer shows
    // At 0.99 s the first fade's time is not yet up. Its completion runs at 1.0 s, its own end,
    // even though another animation took over the property.
    runFor(0.49);
    EXPECT_EQ(order.size(), 1u);
    runFor(0.01);
    EXPECT_EQ(order, (std::vector<std::string>{"short", "long"}));
}

TEST_F(AnimationTest, ADelayHoldsTheStartValueAndPostponesTheCompletion) {
    auto v = View::make();
    bool done = false;
    View::animateWithDuration(
        0.5, 0.5, ui::AnimationOptionCurveLinear, [&] { v->setAlpha(0); }, [&](bool) { done = true; });
    // During the 0.5 s delay the presentation holds the start value. Linear motion then gives
    // alpha 0.5 at 0.75 s, halfway through, and the completion runs at 1.0 s.
    runFor(0.4);
    EXPECT_EQ(v->presentation().alpha, 1);
    runFor(0.35);
    EXPECT_NEAR(v->presentation().alpha, 0.5, 1e-6);
    runFor(0.24);
    EXPECT_FALSE(done);
    runFor(0.01);
    EXPECT_TRUE(done);
}

TEST_F(AnimationTest, WithAnimationsOffChangesAreImmediateAndCompletionsRunOnTheNextTurn) {
    auto v = View::make();
    // With animations disabled the presentation takes the new value at once, whatever the
    // duration.
    View::setAnimationsEnabled(false);
    bool done = false;
    View::animateWithDuration(
        5.0, [&] { v->setAlpha(0.2); }, [&](bool) { done = true; });
    EXPECT_FALSE(done);  // never inside the call
    EXPECT_EQ(v->presentation().alpha, 0.2);
    runUntilIdle();
    EXPECT_TRUE(done);
    // Animations are switched back on before the next check. performWithoutAnimation inside an
    // animation block also makes its change immediate.
    View::setAnimationsEnabled(true);

    View::animateWithDuration(1.0, [&] { View::performWithoutAnimation([&] { v->setAlpha(0.9); }); });
    EXPECT_EQ(v->presentation().alpha, 0.9);
}

TEST_F(AnimationTest, KeyFramesPlayInTurnAndEndAtTheLastValue) {
    auto v = View::make({0, 0, 10, 10});
    // The view starts centered at (5, 5). The first half-second moves x from 5 to 100 and the
    // second moves y from 5 to 105.
    View::animateKeyframesWithDuration(1.0, 0, ui::AnimationOptionNone, [&] {
        View::addKeyframeWithRelativeStartTime(0, 0.5, [&] { v->setCenter({100, 5}); });
        View::addKeyframeWithRelativeStartTime(0.5, 0.5, [&] { v->setCenter({100, 105}); });
    });
    EXPECT_EQ(v->center(), (gfx::Point{100, 105}));
    runFor(0.25);
    // A quarter of the total time is half of the first keyframe, so x = 5 + 0.5 × 95 = 52.5 while
    // y holds at 5.
    EXPECT_NEAR(v->presentation().center.x, 52.5, 1e-6);
    EXPECT_NEAR(v->presentation().center.y, 5, 1e-6);
    runFor(0.5);
    EXPECT_NEAR(v->presentation().center.x, 100, 1e-6);
    // At 0.75 s the second keyframe is halfway, so y = 5 + 0.5 × 100 = 55.
    EXPECT_NEAR(v->presentation().center.y, 55, 1e-6);
    runFor(0.25);
    EXPECT_EQ(v->presentation().center, (gfx::Point{100, 105}));
}

TEST_F(AnimationTest, ASpringSettlesOnItsTargetAtTheEnd) {
    auto v = View::make({0, 0, 10, 10});
    bool done = false;
    // A spring of 0.5 s with no delay and the two spring parameters 0.8 and 0.5, carrying the
    // center x from 5 to 205.
    View::animateWithDuration(
        0.5, 0, 0.8, 0.5, ui::AnimationOptionCurveLinear,
        [&] {
            v->setCenter({205, 5});
        },
        [&](bool) { done = true; });
    runFor(0.25);
    double x = v->presentation().center.x;
    // Midway the value is only bounded, 5 < x < 215, which leaves room for overshoot past 205. At
    // the end it must sit exactly on 205.
    EXPECT_GT(x, 5);
    EXPECT_LT(x, 215);
    runFor(0.25);
    EXPECT_TRUE(done);
    EXPECT_EQ(v->presentation().center.x, 205);
}

TEST_F(AnimationTest, ATurnInterpolatesThroughItsMiddleAngle) {
    auto v = View::make({0, 0, 10, 10});
    View::animateWithDuration(1.0, 0, ui::AnimationOptionCurveLinear,
                              [&] { v->setTransform(gfx::AffineTransform::rotation(M_PI / 2)); });
    runFor(0.5);
    gfx::AffineTransform t = v->presentation().transform;
    // Halfway through, the angle is π/4 and the scale stays 1. Blending the matrix entries
    // directly would give a = b = 0.5, which is a scale of about 0.707.
    EXPECT_NEAR(std::atan2(t.b, t.a), M_PI / 4, 1e-6);
    EXPECT_NEAR(std::hypot(t.a, t.b), 1, 1e-6);
}

TEST_F(AnimationTest, ATransactionCompletesAfterItsLastAnimation) {
    auto v = View::make();
    std::vector<std::string> order;
    ui::Transaction::begin();
    ui::Transaction::setCompletionBlock([&] { order.push_back("transaction"); });
    View::animateWithDuration(
        0.3, [&] { v->setAlpha(0); }, [&](bool) { order.push_back("animation"); });
    // The transaction's completion waits for the 0.3 s animation and runs after that animation's
    // own completion.
    ui::Transaction::commit();
    runFor(0.29);
    EXPECT_TRUE(order.empty());
    runFor(0.01);
    EXPECT_EQ(order, (std::vector<std::string>{"animation", "transaction"}));

    // Without animations the completion still waits for the next turn of the loop.
    bool done = false;
    ui::Transaction::begin();
    ui::Transaction::setCompletionBlock([&] { done = true; });
    ui::Transaction::commit();
    EXPECT_FALSE(done);
    runUntilIdle();
    EXPECT_TRUE(done);
}

}  // namespace
