/*
 * Checks gesture recognisers attached to a 300x300 view in the fixture's window, driven by
 * simulated touches and the fixture's clock. record hooks a recogniser's action to a log of state
 * names, so each test compares the exact sequence of states its target was told of. The tests
 * cover long-press timing and movement tolerance, pan start distance, translation and velocity,
 * precedence between nested and competing recognisers, screen-edge starts, and recognisers that
 * are disabled or removed.
 */
#include <gtest/gtest.h>

#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "tests/platform/ui/WindowDriverTest.h"

namespace {

using ui::GestureState;
using ui::View;

// Turns a state into the word the logs hold. The trailing "?" covers a value outside the enum, so
// the switch needs no default.
const char* name(GestureState s) {
    switch (s) {
        case GestureState::Possible:
            return "possible";
        case GestureState::Began:
            return "began";
        case GestureState::Changed:
            return "changed";
        case GestureState::Ended:
            return "ended";
        case GestureState::Cancelled:
            return "cancelled";
        case GestureState::Failed:
            return "failed";
    }
    return "?";
}

using Log = std::vector<std::string>;

void record(ui::GestureRecognizer& r, Log& log) {
    // The lambda holds the log by reference, so the log must stay alive for as long as the
    // recogniser can fire.
    r.addTarget(&log, [&log](ui::GestureRecognizer& g) { log.push_back(name(g.state())); });
}

class GestureTest : public testsupport::WindowDriverTest {
  protected:
    void SetUp() override {
        WindowDriverTest::SetUp();
        // Made again in each SetUp, so every test starts with a view holding no recognisers.
        area = View::make({0, 0, 300, 300});
        window->addSubview(area);
    }
    std::shared_ptr<View> area;
};

TEST_F(GestureTest, LongPressReportsEveryStateOnTheClock) {
    auto press = ui::LongPressGestureRecognizer::make();
    Log log;
    record(*press, log);
    area->addGestureRecognizer(press);

    auto id = driver->touchDown({100, 100});
    // The press begins at half a second: nothing at 0.49, and began after 0.01 more.
    runFor(0.49);
    EXPECT_TRUE(log.empty());
    runFor(0.01);
    EXPECT_EQ(log, (Log{"began"}));
    EXPECT_EQ(press->locationInView(area.get()), (gfx::Point{100, 100}));
    // Once the press has begun, moving far from the start only reports changed, and lifting ends
    // it. Afterwards the state is back to Possible.
    driver->touchMove(id, {140, 100});
    driver->touchMove(id, {160, 100});
    driver->touchUp(id);
    EXPECT_EQ(log, (Log{"began", "changed", "changed", "ended"}));
    EXPECT_EQ(press->state(), GestureState::Possible);  // ready for the next press
}

TEST_F(GestureTest, LongPressFailsWhenLiftedEarlyOrMovedAway) {
    auto press = ui::LongPressGestureRecognizer::make();
    Log log;
    record(*press, log);
    area->addGestureRecognizer(press);

    auto id = driver->touchDown({100, 100});
    // Lifted at 0.3 seconds, before the press could begin, so nothing is reported.
    runFor(0.3);
    driver->touchUp(id);
    runFor(1);

    id = driver->touchDown({100, 100});
    // Moving 15 points before half a second fails the press. The later diagonal move of (5, 5),
    // about 7 points, is still tolerated.
    driver->touchMove(id, {100, 115});
    runFor(1);
    driver->touchUp(id);
    EXPECT_TRUE(log.empty());

    // A small wobble is allowed.
    id = driver->touchDown({100, 100});
    driver->touchMove(id, {105, 105});
    runFor(0.5);
    // A touch cancelled after the press began is reported as cancelled rather than ended.
    driver->touchCancel(id);
    EXPECT_EQ(log, (Log{"began", "cancelled"}));
}

TEST_F(GestureTest, PanBeginsAfterTheFingerMovedFarEnoughAndTracksTranslation) {
    auto pan = ui::PanGestureRecognizer::make();
    Log log;
    record(*pan, log);
    area->addGestureRecognizer(pan);

    auto id = driver->touchDown({50, 50});
    // Five points is not far enough. After 0.1 seconds the move to x 70 is, and translation counts
    // from the touch-down point: 70 - 50 = 20.
    driver->touchMove(id, {55, 50});
    EXPECT_TRUE(log.empty());
    runFor(0.1);
    driver->touchMove(id, {70, 50});
    EXPECT_EQ(log, (Log{"began"}));
    EXPECT_EQ(pan->translationInView(area.get()), (gfx::Point{20, 0}));
    // The last move covers 15 points in 0.1 seconds: 15 / 0.1 = 150 points per second.
    EXPECT_NEAR(pan->velocityInView(area.get()).x, 150, 0.01);
    // After this reset, the move from (70, 50) to (80, 60) reads as (10, 10).
    pan->setTranslation({0, 0}, area.get());
    driver->touchMove(id, {80, 60});
    EXPECT_EQ(pan->translationInView(area.get()), (gfx::Point{10, 10}));
    driver->touchUp(id);
    EXPECT_EQ(log, (Log{"began", "changed", "ended"}));

    // A touch that never moves far enough fails silently.
    log.clear();
    id = driver->touchDown({50, 50});
    // A move of (2, 2) never reaches the start distance, and the failure is not sent to the
    // target.
    driver->touchMove(id, {52, 52});
    driver->touchUp(id);
    EXPECT_TRUE(log.empty());
}

TEST_F(GestureTest, AnInnerPanWinsOverAnOuterPanUnlessItRefuses) {
    auto inner = View::make({0, 0, 300, 300});
    area->addSubview(inner);
    auto outerPan = ui::PanGestureRecognizer::make();
    auto innerPan = ui::PanGestureRecognizer::make();
    Log outerLog, innerLog;
    record(*outerPan, outerLog);
    record(*innerPan, innerLog);
    area->addGestureRecognizer(outerPan);
    inner->addGestureRecognizer(innerPan);

    // Both views cover the same area. The pan on the deeper view takes the drag, and the outer pan
    // reports nothing.
    driver->drag({100, 100}, {200, 100});
    EXPECT_EQ(innerLog.front(), "began");
    EXPECT_EQ(innerLog.back(), "ended");
    EXPECT_TRUE(outerLog.empty());

    // Refusing near the left edge leaves the gesture to the outer pan.
    innerPan->shouldBegin = [&](ui::GestureRecognizer& g) {
        // Refuses while the touch is left of x 54; this drag starts at x 30.
        return g.locationInView(inner.get()).x >= 44 + 10;
    };
    innerLog.clear();
    driver->drag({30, 100}, {200, 100});
    EXPECT_TRUE(innerLog.empty());
    EXPECT_EQ(outerLog.front(), "began");
    EXPECT_EQ(outerLog.back(), "ended");

    // Both may run together when a delegate allows it.
    innerLog.clear();
    outerLog.clear();
    innerPan->shouldBegin = nullptr;
    // Only the outer pan's delegate allows running together, and that alone lets both run.
    outerPan->shouldRecognizeSimultaneously = [](auto&, auto&) { return true; };
    driver->drag({100, 100}, {200, 100});
    EXPECT_FALSE(innerLog.empty());
    EXPECT_FALSE(outerLog.empty());
}

TEST_F(GestureTest, ALongPressThatBeganKeepsATapFromRecognising) {
    auto press = ui::LongPressGestureRecognizer::make();
    auto tap = ui::TapGestureRecognizer::make();
    Log pressLog, tapLog;
    record(*press, pressLog);
    record(*tap, tapLog);
    area->addGestureRecognizer(tap);
    area->addGestureRecognizer(press);

    // Held for a second, the long press begins and ends while the tap, added first, reports
    // nothing. A plain tap afterwards reports only ended, with no began.
    driver->longPress(area.get(), 1.0);
    EXPECT_EQ(pressLog, (Log{"began", "ended"}));
    EXPECT_TRUE(tapLog.empty());

    driver->tap(area.get());
    EXPECT_EQ(tapLog, (Log{"ended"}));
}

TEST_F(GestureTest, ScreenEdgePanStartsOnlyNearItsEdge) {
    auto edge = ui::ScreenEdgePanGestureRecognizer::make();
    edge->setEdges(ui::ScreenEdgePanGestureRecognizer::EdgeLeft);
    Log log;
    record(*edge, log);
    area->addGestureRecognizer(edge);

    // A drag from x 100 is too far from the left edge; one from x 5 starts the pan.
    driver->drag({100, 100}, {200, 100});
    EXPECT_TRUE(log.empty());
    driver->drag({5, 100}, {200, 100});
    EXPECT_EQ(log.front(), "began");
    EXPECT_EQ(log.back(), "ended");
}

TEST_F(GestureTest, ADisabledOrRemovedRecogniserHearsNothing) {
    auto tap = ui::TapGestureRecognizer::make();
    Log log;
    record(*tap, log);
    area->addGestureRecognizer(tap);
    // While disabled it ignores the first tap. Once removed, it ignores the second tap and no
    // longer has a view.
    tap->setEnabled(false);
    driver->tap(area.get());
    tap->setEnabled(true);
    area->removeGestureRecognizer(tap.get());
    driver->tap(area.get());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(tap->view(), nullptr);
}

}  // namespace
