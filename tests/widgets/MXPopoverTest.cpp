/*
 * Tests the MXPopover presenter, a shared instance whose MXContainView covers the key window, or
 * the delegate's window when there is none, as the window's top subview. The snapshot background
 * view is its first subview, with popups above it. popView gives the popup its final frame at
 * once. It animates the popup's presentation in from an edge over kMoveDuration, or fades it in
 * for types outside the table. The container itself fades in over kFadeInDuration. dismissWithType
 * moves only the current popup out. After kFadeOutDuration it removes every popup, the container
 * and the snapshot, then runs the completion. The outside-tap rule and the blur switch stay set
 * across popups.
 */
#include <gtest/gtest.h>

#include "platform/ui/TextField.h"
#include "tests/widgets/PopupWindowFixture.h"
#include "widgets/HubHelper.h"
#include "widgets/MXAnimation.h"
#include "widgets/MXPopover.h"

namespace tvk {
namespace {

// Expected frames below are computed from these sizes, which the tests compare against the
// fixture's window.
constexpr double W = 375, H = 667;  // the screen
constexpr double w = 200, h = 100;  // the popups

class MXPopoverTest : public testsupport::PopupWindowFixture {
  protected:
    std::shared_ptr<ui::View> makePopup(const gfx::Point& origin = {10, 20}) {
        auto popup = ui::View::make({origin, {w, h}});
        popup->setBackgroundColor(gfx::Color::red());
        return popup;
    }
    // The container is the presenter's one full-window view. showing() is whether it is attached.
    MXContainView& container() { return *MXPopover::instance()->containView(); }
    bool showing() { return container().superview() != nullptr; }
};

TEST_F(MXPopoverTest, EveryInTypeMovesFromItsEdgeToItsPlace) {
    struct Case {
        unsigned type;
        gfx::Point start;
        gfx::Point end;
    };
    // midX = (375 - 200) / 2 = 87.5 and midY = (667 - 100) / 2 = 283.5.
    const double midX = (W - w) / 2, midY = (H - h) / 2;
    // Types 1 to 3 enter from the left, 4 to 6 from the right, 7 to 9 from the top and 10 to 12
    // from the bottom. Within each group of three, the end is the top, middle or bottom row,
    // always centred horizontally.
    const Case cases[] = {
        {1, {-w, 0}, {midX, 0}},    {2, {-w, midY}, {midX, midY}}, {3, {-w, H - h}, {midX, H - h}},
        {4, {W, 0}, {midX, 0}},     {5, {W, midY}, {midX, midY}},  {6, {W, H - h}, {midX, H - h}},
        {7, {midX, -h}, {midX, 0}}, {8, {midX, -h}, {midX, midY}}, {9, {midX, -h}, {midX, H - h}},
        {10, {midX, H}, {midX, 0}}, {11, {midX, H}, {midX, midY}}, {12, {midX, H}, {midX, H - h}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto popup = makePopup();
        bool done = false;
        MXPopover::popView(popup, MXAnimationInType(c.type), [&] { done = true; });
        // The model frame is already the end position. Only the drawn presentation starts at the
        // edge.
        EXPECT_EQ(popup->frame().origin, c.end);
        EXPECT_EQ(popup->frame().size, (gfx::Size{w, h}));
        // Drawn at the start when the movement begins.
        EXPECT_EQ(popup->presentation().frame().origin, c.start);
        // Stopping 0.01 before kMoveDuration and then going 0.02 further brackets the completion
        // call.
        runFor(MXPopover::kMoveDuration - 0.01);
        EXPECT_FALSE(done);
        runFor(0.02);
        EXPECT_TRUE(done);
        MXPopover::dismissWithType(MXAnimationTypeOutToBottom);
        runFor(MXPopover::kFadeOutDuration);
    }
}

TEST_F(MXPopoverTest, OtherInTypesFadeInWhereThePopupWasPlaced) {
    // 0, 13 and 99 fall outside 1 to 12, so the popup keeps its own origin (30,40) and only fades.
    // Its model alpha is 1 while the drawn alpha starts near 0.
    for (unsigned type : {0u, 13u, 99u}) {
        auto popup = makePopup({30, 40});
        MXPopover::popView(popup, MXAnimationInType(type));
        EXPECT_EQ(popup->frame().origin, (gfx::Point{30, 40}));
        EXPECT_EQ(popup->alpha(), 1);
        EXPECT_LT(popup->presentation().alpha, 0.05);
        runFor(MXPopover::kMoveDuration);
        EXPECT_EQ(popup->presentation().alpha, 1);
        MXPopover::dismissWithType(MXAnimationOutType(type));
        runFor(MXPopover::kFadeOutDuration);
    }
}

TEST_F(MXPopoverTest, EveryOutTypeLeavesPastItsEdge) {
    struct Case {
        unsigned type;
        gfx::Point end;
        double alpha;
    };
    // Out types 1 to 4 keep alpha 1 and move from the centre fully past the left, right, top or
    // bottom edge. Types 0 and 5 stay centred and fade to alpha 0.
    const Case cases[] = {
        {1, {-w, (H - h) / 2}, 1}, {2, {W, (H - h) / 2}, 1},           {3, {(W - w) / 2, -h}, 1},
        {4, {(W - w) / 2, H}, 1},  {0, {(W - w) / 2, (H - h) / 2}, 0}, {5, {(W - w) / 2, (H - h) / 2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto popup = makePopup();
        MXPopover::popView(popup, MXAnimationTypeFromTopToCenter);
        runFor(MXPopover::kMoveDuration);
        MXPopover::dismissWithType(MXAnimationOutType(c.type));
        // As with showing, dismissal sets the end state at once and animates only the
        // presentation.
        EXPECT_EQ(popup->frame().origin, c.end);
        EXPECT_EQ(popup->alpha(), c.alpha);
        runFor(MXPopover::kFadeOutDuration);
        EXPECT_EQ(popup->superview(), nullptr);
    }
}

TEST_F(MXPopoverTest, ShowingFadesInABlurredSnapshotOverTheKeyWindowAndDismissalEndsIdle) {
    auto popup = makePopup();
    MXPopover::popView(popup, MXAnimationTypeFromBottomToBottom);

    ASSERT_TRUE(showing());
    EXPECT_EQ(container().superview(), &window());
    // The container must be the window's last subview, so it covers everything shown before.
    EXPECT_EQ(window().subviews().back().get(), &container());
    EXPECT_EQ(container().frame(), window().bounds());
    EXPECT_EQ(container().backgroundView()->frame(), window().bounds());
    EXPECT_EQ(container().subviews().front(), container().backgroundView());
    EXPECT_EQ(popup->superview(), &container());
    EXPECT_EQ(MXPopover::instance()->view(), popup);
    ASSERT_TRUE(container().backgroundView()->image().has_value());
    EXPECT_EQ(container().backgroundView()->image()->size(), window().bounds().size);
    // The container starts fully transparent and reaches alpha 1 after kFadeInDuration.
    EXPECT_NEAR(container().presentation().alpha, 0, 1e-9);
    runFor(MXPopover::kFadeInDuration);
    EXPECT_EQ(container().presentation().alpha, 1);

    bool done = false;
    MXPopover::dismissWithType(MXAnimationTypeOutToBottom, [&] { done = true; });
    runFor(MXPopover::kFadeOutDuration - 0.01);
    EXPECT_FALSE(done);
    EXPECT_TRUE(showing());
    runFor(0.02);
    EXPECT_TRUE(done);
    EXPECT_FALSE(showing());
    EXPECT_EQ(popup->superview(), nullptr);
    // After teardown only the background view is left in the container, and its full-window
    // snapshot is cleared.
    EXPECT_EQ(container().subviews().size(), 1u);
    EXPECT_FALSE(container().backgroundView()->image()) << "the full-screen snapshot goes with the popups";

    // Nothing else holds the popup: the presenter forgets it.
    popup.reset();
    // Once the test drops its reference, view() returns null, so the presenter does not keep the
    // popup alive.
    EXPECT_EQ(MXPopover::instance()->view(), nullptr);
}

TEST_F(MXPopoverTest, TheBackgroundIsTheSnapshotBlurredAndLightened) {
    window().setBackgroundColor(gfx::Color::black());
    MXPopover::popView(makePopup(), MXAnimationTypeFromTopToCenter);
    const gfx::Image& image = container().backgroundView()->image()->pixels();
    // Black under a white tint of 0.4 at alpha 0.6 comes out a mid grey.
    const gfx::Color c = image.pixelAt(5, 5);
    // Tint 0.4 at alpha 0.6 over a value of 0 gives 0.4 × 0.6 = 0.24 in each colour channel, with
    // full alpha.
    EXPECT_NEAR(c.r, 0.24, 0.02);
    EXPECT_NEAR(c.g, 0.24, 0.02);
    EXPECT_NEAR(c.a, 1, 0.01);
}

TEST_F(MXPopoverTest, TheBackgroundLeavesOutTheStatusOverlayAndAKeyboardOnItsWayOut) {
    window().setBackgroundColor(gfx::Color::black());
    auto field = ui::TextField::make({10, 100, 200, 30});
    window().addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    HubHelper::show();
    runFor(1);
    // Both are still drawn while they go.
    field->resignFirstResponder();
    HubHelper::dismiss();
    MXPopover::popView(makePopup(), MXAnimationTypeFromTopToCenter);
    const gfx::Image& image = container().backgroundView()->image()->pixels();
    for (const gfx::Point& where : {gfx::Point{W / 2, H / 2}, gfx::Point{W / 2, H - 40}}) {
        const gfx::Color c = image.pixelAt(static_cast<int>(where.x), static_cast<int>(where.y));
        EXPECT_NEAR(c.r, 0.24, 0.02) << where.x << "," << where.y;
        EXPECT_NEAR(c.b, 0.24, 0.02) << where.x << "," << where.y;
    }
}

TEST_F(MXPopoverTest, FallsBackToTheDelegatesWindowWithoutAKeyWindow) {
    // With the key window cleared, popView must use the delegate's window, which is the fixture's
    // window here.
    ui::Application::shared().setKeyWindow({});
    MXPopover::popView(makePopup(), MXAnimationTypeFromTopToCenter);
    EXPECT_EQ(container().superview(), &window());
}

TEST_F(MXPopoverTest, ASecondPopupLiesAboveTheFirstAndOneDismissalRemovesBoth) {
    auto first = makePopup();
    MXPopover::popView(first, MXAnimationTypeFromTopToCenter);
    runFor(MXPopover::kMoveDuration);
    auto second = makePopup();
    MXPopover::popView(second, MXAnimationTypeFromBottomToBottom);

    const auto& subviews = container().subviews();
    // There are three subviews: the background, then the popups in the order shown. view() reports
    // the newest.
    ASSERT_EQ(subviews.size(), 3u);
    EXPECT_EQ(subviews[1], first);
    EXPECT_EQ(subviews[2], second);
    EXPECT_EQ(MXPopover::instance()->view(), second);

    MXPopover::dismissWithType(MXAnimationTypeOutToBottom);
    // Only the current popup moves out; the first stays until the fade ends.
    EXPECT_EQ(second->frame().origin.y, H);
    EXPECT_EQ(first->frame().origin.y, (H - h) / 2);
    runFor(MXPopover::kFadeOutDuration);
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_FALSE(showing());
}

TEST_F(MXPopoverTest, APopupShownWhileADismissalFadesGoesWithItButOneShownFromItsCompletionStays) {
    MXPopover::popView(makePopup(), MXAnimationTypeFromTopToCenter);
    runFor(MXPopover::kMoveDuration);
    auto chained = makePopup();
    MXPopover::dismissWithType(MXAnimationTypeOutToBottom,
                               [&] { MXPopover::popView(chained, MXAnimationTypeFromTopToCenter); });
    runFor(0.2);
    auto early = makePopup();
    MXPopover::popView(early, MXAnimationTypeFromTopToCenter);
    runFor(MXPopover::kFadeOutDuration);

    EXPECT_EQ(early->superview(), nullptr);
    EXPECT_EQ(chained->superview(), &container());
    EXPECT_TRUE(showing());
}

TEST_F(MXPopoverTest, ADismissalWithNothingShownStillRunsItsCompletion) {
    bool done = false;
    MXPopover::dismiss([&] { done = true; });
    // The completion is deferred for a full kFadeOutDuration even when there was nothing to
    // dismiss.
    EXPECT_FALSE(done);
    runFor(MXPopover::kFadeOutDuration);
    EXPECT_TRUE(done);
}

TEST_F(MXPopoverTest, ATapOutsideDismissesOnlyWhenAllowedAndNeverOnThePopup) {
    auto popup = makePopup();
    auto label = ui::View::make({0, 0, 50, 20});  // passes its touches on to the popup
    popup->addSubview(label);
    MXPopover::popView(popup, MXAnimationTypeFromTopToCenter);
    runFor(MXPopover::kMoveDuration);
    auto drive = driver();

    // Outside-tap dismissal starts off, so this tap changes nothing.
    drive.tapAt({5, 5});
    runFor(MXPopover::kFadeOutDuration);
    EXPECT_TRUE(showing()) << "taps outside are ignored until enabled";

    // The switch also stores the out type used for tap dismissals, which is readable through
    // disMissType.
    MXPopover::enableTouchedDismiss(true, MXAnimationTypeOutToLeft);
    EXPECT_EQ(MXPopover::instance()->disMissType(), MXAnimationTypeOutToLeft);
    drive.tap(popup.get());
    runFor(MXPopover::kFadeOutDuration);
    EXPECT_TRUE(showing()) << "a tap on the popup itself";

    drive.tap(label.get());
    // The tap is treated as outside and dismisses with the stored left type, moving the popup to x
    // = -200 at once.
    EXPECT_EQ(popup->frame().origin.x, -w) << "a tap on a subview counts as outside";
    runFor(MXPopover::kFadeOutDuration);
    EXPECT_FALSE(showing());

    // The rule stays for the next popup.
    MXPopover::popView(makePopup(), MXAnimationTypeFromTopToCenter);
    runFor(MXPopover::kMoveDuration);
    drive.tapAt({5, 5});
    runFor(MXPopover::kFadeOutDuration);
    EXPECT_FALSE(showing());
}

TEST_F(MXPopoverTest, ATapOutsideClosesTheKeyboardOfAnEditorInThePopup) {
    class Editor : public ui::View {
      public:
        using ui::View::View;
        int resigns = 0;
        // Counts resign calls. The outside tap must ask the popup to resign exactly once, which
        // lets a keyboard it owns close.
        bool resignFirstResponder() override {
            ++resigns;
            return ui::View::resignFirstResponder();
        }
    };
    auto editor = std::make_shared<Editor>(gfx::Rect{0, 0, w, h});
    MXPopover::popView(editor, MXAnimationTypeFromBottomToCenter);
    runFor(MXPopover::kMoveDuration);
    driver().tapAt({5, 5});
    EXPECT_EQ(editor->resigns, 1);
}

TEST_F(MXPopoverTest, TheBlurSwitchStaysUntilChanged) {
    MXPopover::enableBlurBackground(false);
    MXPopover::popView(makePopup(), MXAnimationTypeFromBottomToBottom);
    // With the blur off the background view is hidden. The snapshot still exists, as the next
    // check shows.
    EXPECT_TRUE(container().backgroundView()->isHidden());
    // The snapshot is taken anyway, ready for when the blur is switched on again.
    EXPECT_TRUE(container().backgroundView()->image().has_value());
    MXPopover::dismiss();
    runFor(MXPopover::kFadeOutDuration);

    MXPopover::popView(makePopup(), MXAnimationTypeFromBottomToBottom);
    // The switch carries over to the next popup. Turning it back on while a popup is shown unhides
    // the background at once.
    EXPECT_TRUE(container().backgroundView()->isHidden());
    MXPopover::enableBlurBackground(true);
    EXPECT_FALSE(container().backgroundView()->isHidden());
}

}  // namespace
}  // namespace tvk
