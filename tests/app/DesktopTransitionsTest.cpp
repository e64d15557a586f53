// Clicks while a screen, card or sheet moves in or out, through the host's event path: as a finger on
// the phone, a click that begins during a transition reaches nothing, so a double-click on a button
// that closes something never clicks what lies beneath; once the transition is over clicks land again.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "accounts/AvatarVC.h"
#include "accounts/LoginVC.h"
#include "accounts/MUser.h"
#include "articles/screens/GuideView.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/DialogView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"
#include "tests/accounts/LoginFlowFixture.h"
#include "tests/app/DesktopEvents.h"
#include "tests/widgets/PopupWindowFixture.h"
#include "widgets/MXPopover.h"

namespace tvk {
namespace {

using testsupport::DesktopEvents;

// Drives screen, sheet, card, alert and guide transitions with real host clicks and keys, and
// checks that input made during one reaches no view while input made after it lands.
// DesktopTransitionsTest puts a full-window counter button on the home screen. Each Transition's
// open function builds a scene over that counter and returns the point to click. The parameterised
// test double-clicks there, waits the transition's length, then clicks once more. Other tests
// cover the back item, a swipe back, tabs, transitions cut short or freed, a wall clock set back,
// input read late, and the login and avatar flows through DesktopDoubleClickTest.
constexpr base::TimeInterval kDoubleClickGap = 0.12;
constexpr base::TimeInterval kScreenMove = ui::ViewController::kTransitionDuration;
constexpr base::TimeInterval kDialogMove = ui::DialogView::kAnimationDuration;
// The longer of the fade-out and move times, so waiting this long outlasts whichever of the two a
// closing card uses.
const base::TimeInterval kCardMove = std::max(MXPopover::kFadeOutDuration, MXPopover::kMoveDuration);
// Where the buttons that start a transition sit.
const gfx::Rect kSpot{100, 300, 175, 60};

// A screen whose root shows a button over the whole screen that counts the clicks reaching it.
class DesktopTransitionsTest : public testsupport::PopupWindowFixture {
  public:
    using PopupWindowFixture::driver;
    using PopupWindowFixture::runFor;
    using PopupWindowFixture::window;

    // Every test starts with the home screen as root. Its counter reaches any click that gets
    // through to the screen beneath.
    void SetUp() override {
        PopupWindowFixture::SetUp();
        // A fatal failure here makes gtest skip the test body, so no test runs without a working
        // host event source.
        ASSERT_TRUE(events.ready()) << SDL_GetError();
        home = screenWith({counter()});
        window().setRootViewController(home);
        // Lets the root's appearance work run before the first click.
        runFor(0);
    }
    void TearDown() override {
        // Drops the root before the fixture's own teardown, so screens a test put up are let go
        // while the window still exists.
        window().setRootViewController(nullptr);
        PopupWindowFixture::TearDown();
    }

    // A button that runs the action on a click; the test keeps the action alive.
    std::shared_ptr<ui::Button> button(const gfx::Rect& frame, std::function<void()> action) {
        // Custom-type button with no title or image, only a frame. It fires its action on a
        // touch-up inside.
        auto b = ui::Button::make(ui::ButtonType::Custom);
        b->setFrame(frame);
        // Each Action is kept behind a unique_ptr so its address stays fixed as actions_ grows.
        // addTarget is handed a raw pointer to it, which a vector of plain Action values would
        // leave dangling after a reallocation.
        actions_.push_back(std::make_unique<Action>(Action{std::move(action)}));
        b->addTarget(actions_.back().get(), &Action::run, ui::ControlEventTouchUpInside);
        return b;
    }
    std::shared_ptr<ui::Button> counter() {
        // The frame is the whole window, so a click anywhere that reaches this button's screen
        // raises reached by one.
        return button(window().bounds(), [this] { ++reached; });
    }
    static std::shared_ptr<ui::ViewController> screenWith(
        const std::vector<std::shared_ptr<ui::View>>& views) {
        auto screen = std::make_shared<ui::ViewController>();
        for (const auto& view : views) screen->view()->addSubview(view);
        return screen;
    }
    gfx::Point centerOf(const ui::View* view) { return driver().centerOf(view); }

    // events.click only queues the press and release. deliver hands them to the app, and runFor(0)
    // runs the work they start without letting time pass.
    void click(gfx::Point at) {
        events.click(at);
        events.deliver();
        runFor(0);
    }
    // Two clicks at one place, as far apart as a quick double-click.
    void doubleClick(gfx::Point at) {
        // The second click lands kDoubleClickGap after the first. The parameterised test counts on
        // that still being inside the transition the first click began.
        click(at);
        runFor(kDoubleClickGap);
        click(at);
    }

    DesktopEvents events;
    std::shared_ptr<ui::ViewController> home;
    // The only measure the tests read: clicks that reached a counter made by counter().
    int reached = 0;

  private:
    // Gives a std::function a member function that addTarget can call.
    struct Action {
        std::function<void()> action;
        void run() { action(); }
    };
    std::vector<std::unique_ptr<Action>> actions_;
};

// --- Each kind of transition: what to set up, where its button is, and how long it moves.

struct Transition {
    // Also names the test: the name generator below turns spaces into underscores, so "pop to
    // root" becomes pop_to_root.
    const char* kind;
    // Shows the button that starts the transition (everything that would take a second click is a
    // counter) and gives the point to click.
    std::function<gfx::Point(DesktopTransitionsTest&)> open;
    // How long the test waits after the double-click before its last click, which must then land.
    base::TimeInterval lasts;
};

// gtest calls this to print the parameter in failure messages, instead of dumping the struct's
// bytes.
void PrintTo(const Transition& transition, std::ostream* out) { *out << transition.kind; }

// The sheet is shown without animation, so only its dismissal moves, and the home counter lies
// under its button.
gfx::Point closingAModalScreen(DesktopTransitionsTest& t) {
    auto sheet = std::make_shared<ui::ViewController>();
    // The action lives in the fixture until teardown. Capturing the sheet weakly stops that action
    // from keeping the sheet alive after it is dismissed.
    std::weak_ptr<ui::ViewController> weak = sheet;
    sheet->view()->addSubview(t.button(kSpot, [weak] {
        if (auto s = weak.lock()) s->dismissViewController(true);
    }));
    t.home->presentViewController(sheet, false);
    return kSpot.center();
}

// The button sits on home itself, and the screen it presents is covered by a counter. If the
// second click got through, it would hit that new counter.
gfx::Point openingAModalScreen(DesktopTransitionsTest& t) {
    t.home->view()->addSubview(t.button(kSpot, [&t] {
        t.home->presentViewController(DesktopTransitionsTest::screenWith({t.counter()}), true);
    }));
    return kSpot.center();
}

gfx::Point pushing(DesktopTransitionsTest& t) {
    auto root = std::make_shared<ui::ViewController>();
    auto nav = ui::NavigationController::make(root);
    // A raw pointer keeps the stored action from owning the stack. It stays valid while nav is the
    // window's root.
    ui::NavigationController* navigation = nav.get();
    root->view()->addSubview(t.button(kSpot, [&t, navigation] {
        navigation->pushViewController(DesktopTransitionsTest::screenWith({t.counter()}), true);
    }));
    t.window().setRootViewController(nav);
    return kSpot.center();
}

// The counter is on the stack's first screen. The pushed screen, added without animation, holds
// only the button that pops it.
gfx::Point popping(DesktopTransitionsTest& t) {
    auto nav = ui::NavigationController::make(DesktopTransitionsTest::screenWith({t.counter()}));
    ui::NavigationController* navigation = nav.get();
    t.window().setRootViewController(nav);
    nav->pushViewController(DesktopTransitionsTest::screenWith(
                                {t.button(kSpot, [navigation] { navigation->popViewController(true); })}),
                            false);
    return kSpot.center();
}

gfx::Point poppingToTheRoot(DesktopTransitionsTest& t) {
    auto nav = ui::NavigationController::make(DesktopTransitionsTest::screenWith({t.counter()}));
    ui::NavigationController* navigation = nav.get();
    t.window().setRootViewController(nav);
    // An empty middle screen, so popping to the root moves past a screen that has no button of its
    // own.
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    nav->pushViewController(DesktopTransitionsTest::screenWith({t.button(
                                kSpot, [navigation] { navigation->popToRootViewController(true); })}),
                            false);
    return kSpot.center();
}

// A screen that shows no navigation bar, as the home screen: what lies under the back item of the screen
// above it is the screen's own.
class Barless : public ui::ViewController {
  public:
    // Hides the bar when this screen appears and shows it again when it goes. After a push the bar
    // is up, and the point under its back item belongs to this screen's counter once the pop
    // begins.
    void viewWillAppear(bool animated) override {
        ViewController::viewWillAppear(animated);
        navigationController()->setNavigationBarHidden(true, animated);
    }
    void viewWillDisappear(bool animated) override {
        ViewController::viewWillDisappear(animated);
        navigationController()->setNavigationBarHidden(false, animated);
    }
};

gfx::Point poppingByTheBackItem(DesktopTransitionsTest& t) {
    auto root = std::make_shared<Barless>();
    root->view()->addSubview(t.counter());
    auto nav = ui::NavigationController::make(root);
    t.window().setRootViewController(nav);
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    // The push and its bar change must run, and layout must be done, before the back button view
    // has the frame centerOf reads.
    t.runFor(0);
    t.window().layoutIfNeeded();
    return t.centerOf(nav->navigationBar().backButtonView().get());
}

gfx::Point closingTheGuide(DesktopTransitionsTest& t) {
    // A false from show only records a non-fatal failure. A point is still returned, so the test
    // body runs on.
    if (!HomeGuideView::show()) ADD_FAILURE() << "the guide went up";
    t.window().layoutIfNeeded();
    // The guide's dismissing button, found by its text.
    return t.centerOf(t.driver().findByText("我知道了"));
}

gfx::Point closingAPopupCard(DesktopTransitionsTest& t) {
    // The card is itself a button that dismisses the popover. A click on it starts the closing
    // move.
    auto card = t.button({0, 0, 200, 120}, [] { MXPopover::dismiss(); });
    card->setBackgroundColor(gfx::Color::white());
    MXPopover::popView(card, MXAnimationTypeFromTopToCenter);
    // Waits out the card's entrance so the double-click tests its closing, not its coming in.
    t.runFor(MXPopover::kMoveDuration);
    return t.centerOf(card.get());
}

gfx::Point closingAnAlert(DesktopTransitionsTest& t) {
    ui::AlertView::make("提示", "网络不给力", {}, std::string("好"))->show();
    // The alert finishes coming in before its button is looked up, so the first click of the
    // double-click lands on it.
    t.runFor(kDialogMove);
    return t.centerOf(t.driver().findByText("好"));
}

gfx::Point closingAnActionSheet(DesktopTransitionsTest& t) {
    ui::ActionSheet::make("更换头像", {}, std::string("取消"), std::nullopt, {"从相册中选择"})
        ->showInView(t.window());
    t.runFor(kDialogMove);
    return t.centerOf(t.driver().findByText("取消"));
}

gfx::Point closingTheShareSheet(DesktopTransitionsTest& t) {
    auto share = std::make_shared<ui::ActivityViewController>(
        std::vector<ui::ActivityItem>{ui::ActivityItem::url("https://example.com/a")});
    // Presented without animation. Its cancel button starts a screen-length closing move.
    t.home->presentViewController(share, false);
    t.runFor(0);
    return t.centerOf(t.driver().findByText("取消"));
}

class EachTransition : public DesktopTransitionsTest, public ::testing::WithParamInterface<Transition> {};

TEST_P(EachTransition, TheSecondClickOfADoubleClickReachesNothingAndAClickAfterTheEndLands) {
    const Transition& transition = GetParam();
    // The open function may replace the window's root, so the point it returns is in that new
    // scene.
    const gfx::Point at = transition.open(*this);
    runFor(0);
    // If the counter already took a click while the scene was built, the later counts would mean
    // nothing.
    ASSERT_EQ(reached, 0) << "the counter is covered to start with";

    doubleClick(at);
    EXPECT_EQ(reached, 0) << transition.kind << ": the second click reaches nothing";

    // Waiting the transition's full length before this click is what lets it land.
    runFor(transition.lasts);
    click(at);
    EXPECT_EQ(reached, 1) << transition.kind << ": once it is over a click lands where it always did";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EachTransition,
    ::testing::Values(Transition{"modal dismiss", closingAModalScreen, kScreenMove},
                      Transition{"modal present", openingAModalScreen, kScreenMove},
                      Transition{"push", pushing, kScreenMove}, Transition{"pop", popping, kScreenMove},
                      Transition{"pop to root", poppingToTheRoot, kScreenMove},
                      Transition{"pop by the back item", poppingByTheBackItem, kScreenMove},
                      Transition{"guide", closingTheGuide, GuideView::kFadeDuration},
                      Transition{"popup card", closingAPopupCard, kCardMove},
                      Transition{"alert", closingAnAlert, kDialogMove},
                      Transition{"action sheet", closingAnActionSheet, kDialogMove},
                      Transition{"share sheet", closingTheShareSheet, kScreenMove}),
    [](const auto& info) {
        // Test names allow no spaces, so each kind becomes an identifier.
        std::string name = info.param.kind;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// --- Going back by the back item or a swipe, and switching tabs

TEST_F(DesktopTransitionsTest, ADoubleClickOnTheBackItemGoesBackOneScreen) {
    // Three screens: root with a counter, a middle screen and a top screen. Each back-item click
    // pops one.
    auto nav = ui::NavigationController::make(screenWith({counter()}));
    window().setRootViewController(nav);
    auto middle = std::make_shared<ui::ViewController>();
    nav->pushViewController(middle, false);
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    runFor(0);
    window().layoutIfNeeded();
    const gfx::Point at = centerOf(nav->navigationBar().backButtonView().get());

    // The first click pops the top screen. The second falls while that pop moves, so the middle
    // screen's back item must not take it.
    doubleClick(at);
    runFor(kScreenMove);
    EXPECT_EQ(nav->topViewController(), middle)
        << "the second click missed the back item of the screen beneath";
    click(at);
    runFor(kScreenMove);
    // With the pop over, the same point now hits the middle screen's back item and leaves only the
    // root.
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "once it is over, the back item takes a click";
}

TEST_F(DesktopTransitionsTest, AClickSoonAfterASwipeBackReachesNothingUntilTheScreenHasGone) {
    auto nav = ui::NavigationController::make(screenWith({counter()}));
    window().setRootViewController(nav);
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    runFor(0);
    const double w = window().bounds().width(), y = 300;

    // Dragged slowly from the left edge past the middle and let go there: the screen slides on alone.
    events.press({2, y});
    // Moves 15 px every 0.05 s. With a 375-wide window, x runs 2, 17, … 212, which is 15 moves
    // before the release at 225.
    for (double x = 2; x <= 0.6 * w; x += 15) {
        events.moveTo({x, y});
        events.deliver();
        runFor(0.05);
    }
    events.release({0.6 * w, y});
    events.deliver();
    runFor(0);
    // Released past the middle, the pop finishes by itself, and input is held for as long as it
    // runs.
    ASSERT_TRUE(ui::Application::shared().isIgnoringInteractionEvents()) << "the pop goes on";
    // The stack already lists only the root while the top screen is still sliding away.
    EXPECT_EQ(nav->viewControllers().size(), 1u);

    // 0.1 s into the rest of the slide. At a quarter of the width the root's counter already
    // shows, yet the click must be held.
    runFor(0.1);
    click({w / 4, y});
    EXPECT_EQ(reached, 0) << "where the screen beneath shows already, the click reaches nothing yet";
    runFor(kScreenMove);
    click({w / 4, y});
    EXPECT_EQ(reached, 1);
}

// A tab changes at once, as on the phone: nothing moves, so nothing holds clicks off. The second click of
// a double-click on a tab is a tap on the tab now selected, which takes its stack back to its first
// screen, as a second tap does on the phone.
TEST_F(DesktopTransitionsTest, ADoubleClickOnATabSwitchesToItAndTapsItAgain) {
    // A counter of its own for the second tab's root, separate from home's reached.
    int reachedOther = 0;
    auto nav = ui::NavigationController::make(
        screenWith({button(window().bounds(), [&reachedOther] { ++reachedOther; })}));
    // The second tab starts one screen deep, so a second tap on it has a screen to pop.
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({home, nav});
    window().setRootViewController(tabs);
    runFor(0);
    window().layoutIfNeeded();
    // Throws if the bar shows fewer than two tabs.
    const gfx::Point tab = centerOf(tabs->tabBar().tabViews().at(1).get());

    doubleClick(tab);
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(reached, 0) << "the tab left takes no click";
    runFor(kScreenMove);
    // The second tap popped the second tab's stack back to its root.
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "the second click was a second tap on the tab";

    click(tab);
    // kSpot is inside the full-window button on the second tab's root, so this click lands there.
    click(kSpot.center());
    EXPECT_EQ(reachedOther, 1) << "a click right after a tap on a tab lands on its screen";
}

// --- Nothing leaves the app deaf

TEST_F(DesktopTransitionsTest, TransitionsCutShortOrFreedEndOnTheirOwnTime) {
    const gfx::Point at = kSpot.center();
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    // Each case starts a transition and then ends it early, replaces it, or frees what runs it.
    // Input must still be held only for that transition's own length.
    const std::vector<Case> cases{
        {"a push replaced by the next push",
         [&] {
             auto nav = ui::NavigationController::make(std::make_shared<ui::ViewController>());
             window().setRootViewController(nav);
             nav->pushViewController(std::make_shared<ui::ViewController>(), true);
             // The second push starts before the first ends. The counter is on the screen the
             // second push brings up.
             nav->pushViewController(screenWith({counter()}), true);
         }},
        {"a presentation dismissed while it runs",
         [&] {
             home->presentViewController(std::make_shared<ui::ViewController>(), true);
             home->dismissViewController(true);
         }},
        {"a navigation stack freed half way through its push",
         [&] {
             auto nav = ui::NavigationController::make(std::make_shared<ui::ViewController>());
             window().setRootViewController(nav);
             nav->pushViewController(std::make_shared<ui::ViewController>(), true);
             runFor(kScreenMove / 2);
             // The stack is freed half way through its push, yet the hold it began must still end.
             window().setRootViewController(home);
         }},
        {"a presenting screen freed half way through its presentation",
         [&] {
             auto other = screenWith({});
             window().setRootViewController(other);
             other->presentViewController(std::make_shared<ui::ViewController>(), true);
             runFor(kScreenMove / 2);
             window().setRootViewController(home);
         }},
        {"a popup card closed while it comes in",
         [&] {
             // The card is a plain view, not a button, so a held click that slipped through could
             // only reach home's counter.
             MXPopover::popView(ui::View::make({0, 0, 200, 120}), MXAnimationTypeFromTopToCenter);
             runFor(0.1);
             MXPopover::dismiss();
         }},
        {"an alert closed while it comes in",
         [&] {
             auto alert = ui::AlertView::make("提示", "", {}, std::string("好"));
             alert->show();
             // Taps the alert's first button straight after show, while it is still coming in.
             alert->tapButton(0);
         }},
    };
    for (const auto& c : cases) {
        // Each case starts from home after a second's quiet, with the count reset, so nothing left
        // over from the previous case is counted.
        window().setRootViewController(home);
        runFor(1);
        reached = 0;
        c.run();
        click(at);
        EXPECT_EQ(reached, 0) << c.what << ": a click during it reaches nothing";
        // The test counts on one second outlasting every transition a case starts.
        runFor(1);
        click(at);
        EXPECT_EQ(reached, 1) << c.what << ": a click after it lands";
    }
}

TEST_F(DesktopTransitionsTest, AWallClockSetBackDuringATransitionHoldsClicksNoLonger) {
    // The first click presents a screen with a counter, animated.
    const gfx::Point at = openingAModalScreen(*this);
    runFor(0);
    // Lands on the presenting button, not a counter, so reached stays 0 and the transition begins.
    click(at);
    ASSERT_EQ(reached, 0);
    auto& clock = *base::RunLoop::main().manualClock();
    // Sets the wall clock back an hour mid-transition. The hold must end on the transition's own
    // time, not on wall time.
    clock.setWallTime(base::now() - 3600);
    runFor(kScreenMove);
    click(at);
    EXPECT_EQ(reached, 1) << "the hold ends with the transition, wherever the wall clock went";
}

// The app stalls after a first click or key (a slow frame, a busy desktop) and reads what came next
// only 260 ms later, when the transition has ended: made 150 ms after the first, during it, the second
// still reaches nothing. Made after the end, the next lands.
TEST_F(DesktopTransitionsTest, AClickOrKeyMadeDuringATransitionButReadAfterItReachesNothing) {
    const gfx::Point guide = closingTheGuide(*this);
    runFor(0);
    // Starts the guide's fade.
    click(guide);
    runFor(0.15);
    // Queued 0.15 s after the first click, during the fade, but not yet delivered.
    events.click(guide);
    // 0.26 s after the first click the fade is over when the queued click is read. It must be
    // judged by when it was made, not when it was read.
    runFor(0.11);
    ASSERT_FALSE(ui::Application::shared().isIgnoringInteractionEvents()) << "the fade is over";
    events.deliver();
    runFor(0);
    EXPECT_EQ(reached, 0) << "the click made while 我知道了 faded reached the screen beneath";
    click(guide);
    EXPECT_EQ(reached, 1) << "a click made after the fade lands";

    auto alert = ui::AlertView::make("提示", "网络不给力", {}, std::string("好"));
    alert->show();
    runFor(kDialogMove / 2);
    // Escape made half way through the alert's entrance but read only after it is in. Like the
    // held click, it must tap nothing.
    events.key(SDLK_ESCAPE);
    runFor(kDialogMove);
    events.deliver();
    runFor(0);
    EXPECT_TRUE(alert->isVisible()) << "Escape made while the alert came in";
    events.key(SDLK_ESCAPE);
    events.deliver();
    runFor(0);
    EXPECT_FALSE(alert->isVisible()) << "Escape made once it is in";
}

TEST_F(DesktopTransitionsTest, EscapeTapsNothingWhileAnAlertComesInAndItsCancelOnceItIsIn) {
    auto alert = ui::AlertView::make("提示", "网络不给力", {}, std::string("好"));
    alert->show();
    // Escape while the alert comes in is held like a tap on its cancel button.
    events.key(SDLK_ESCAPE);
    events.deliver();
    runFor(0);
    EXPECT_TRUE(alert->isVisible()) << "as a finger's tap on its cancel, it reaches nothing yet";
    runFor(kDialogMove);
    events.key(SDLK_ESCAPE);
    events.deliver();
    runFor(0);
    // Once the alert is in, Escape acts as its cancel and closes it.
    EXPECT_FALSE(alert->isVisible());
}

// --- What the person met: a double-click on a button that closes a screen, a click soon after

class DesktopDoubleClickTest : public testsupport::LoginFlowFixture {
  protected:
    void SetUp() override {
        LoginFlowFixture::SetUp();
        ASSERT_TRUE(events.ready()) << SDL_GetError();
    }
    // Under everything, as the home screen's buttons are: counts the clicks reaching it.
    void coverHomeWithACounter() {
        auto counter = ui::Button::make(ui::ButtonType::Custom);
        counter->setFrame(window().bounds());
        // The fixture itself is the target, so no Action holder is needed here.
        counter->addTarget(this, &DesktopDoubleClickTest::count, ui::ControlEventTouchUpInside);
        home_->view()->addSubview(counter);
    }
    void count() { ++reached; }
    void click(gfx::Point at) {
        events.click(at);
        events.deliver();
        runFor(0);
    }

    DesktopEvents events;
    int reached = 0;
};

TEST_F(DesktopDoubleClickTest, ADoubleClickOnLoginLogsInAndClicksNothingOnTheHomeScreen) {
    server.answer("user/login", testsupport::loginReply(42, "token-42"));
    coverHomeWithACounter();
    openFlow();
    auto login = topAs<LoginVC>();
    ASSERT_TRUE(login);
    fill(login->phoneField(), "13800138000");
    fill(login->passwordField(), "secret");
    const gfx::Point at = driver().centerOf(login->loginButton());

    click(at);
    // Waits until the first click's login answer has set a current user, so the second click falls
    // while the flow closes.
    waitUntil([] { return MUser::currentUser() != nullptr; });
    runFor(kDoubleClickGap);
    click(at);
    // Lets every pending transition end before the results are read.
    settle();
    EXPECT_EQ(presented(), nullptr) << "logged in, the flow closed";
    EXPECT_EQ(reached, 0) << "the second click reached nothing under the closing flow";
}

TEST_F(DesktopDoubleClickTest, AClickSoonAfterCancelOnTheLoginSheetReachesNothingBeneath) {
    coverHomeWithACounter();
    openFlow();
    // The login sheet's cancel bar item.
    auto item = top()->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(item);
    // Defaults to the item's custom view. The loop then picks the bar item view that draws this
    // item, the last one if several match.
    const ui::View* cancel = item->customView().get();
    for (auto* view : driver().findAllByClass<ui::BarItemView>()) {
        if (view->item() == item) cancel = view;
    }
    ASSERT_NE(cancel, nullptr);

    click(driver().centerOf(cancel));
    runFor(0.1);
    // Made 0.1 s after cancel, where the closing sheet is still drawn over home's counter.
    click({187, 400});
    settle();
    EXPECT_EQ(presented(), nullptr);
    EXPECT_EQ(reached, 0) << "where the sheet was still drawn, the click reached nothing";
    // After settle the sheet is gone, so the same point reaches the counter.
    click({187, 400});
    EXPECT_EQ(reached, 1) << "once it is gone, the screen beneath takes clicks";
}

TEST_F(DesktopDoubleClickTest, ADoubleClickOnCancelInThePhotoLibrarySavesNoAvatar) {
    constexpr const char* kAvatarPath = "userInfo/changeUserAvatar";
    testsupport::logIn(42, "token-42");
    server.answer(kAvatarPath, testsupport::envelopeWith(1, "", base::Bytes("http://img.example/new.jpg")));
    auto screen = presentInStack(std::make_shared<AvatarVC>());
    tapText("更换头像");
    // The first pick from the library leaves a photo to save, which enables the save button.
    settle();
    pickFromLibrary(ui::Image(gfx::Image(400, 400)));
    ASSERT_TRUE(screen->saveButton()->isEnabled()) << "a photo to save";
    tapText("更换头像");
    settle();
    tapText("从相册中选择");
    settle();
    ASSERT_TRUE(stack->presentedViewController()) << "the photo library";
    ui::View* cancel = driver().findByText("取消");
    ASSERT_NE(cancel, nullptr);
    const gfx::Point at = driver().centerOf(cancel);
    // The save button is on the avatar screen, beneath the library. A stray second click could
    // fall on it.
    ASSERT_TRUE(screen->saveButton()->isDescendantOfView(screen->view().get()));

    click(at);
    runFor(kDoubleClickGap);
    // The second click of the double-click falls while the library closes.
    click(at);
    settle();
    EXPECT_EQ(stack->presentedViewController(), nullptr) << "the library closed";
    // A predicate that never holds only waits 0.2 s, giving any stray save request time to be
    // sent.
    runUntil([] { return false; }, 0.2);
    EXPECT_EQ(server.requestCount(kAvatarPath), 0u) << "no avatar change nobody asked for";
    // Nor does the hub show that text.
    EXPECT_NE(hubText(), "更换成功");
}

}  // namespace
}  // namespace tvk
