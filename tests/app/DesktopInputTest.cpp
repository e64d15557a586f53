// The desktop window's mouse, wheel and keyboard, through the host's own event path: SDL's dummy video
// driver queues synthetic events as a window would get them, and the host's router takes them.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "accounts/AvatarVC.h"
#include "accounts/LoginVC.h"
#include "accounts/MUser.h"
#include "accounts/RegisterVC.h"
#include "articles/screens/BYListBar.h"
#include "articles/screens/HomeMenuView.h"
#include "platform/base/NotificationCenter.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/gfx/Screenshot.h"
#include "platform/host/DesktopServices.h"
#include "platform/host/EventRouter.h"
#include "platform/ui/BarItemView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapSeries.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewRenderer.h"
#include "proto/User.pb.h"
#include "proto/UserInfo.pb.h"
#include "shell/WelcomeVC.h"
#include "tests/accounts/LoginFlowFixture.h"
#include "tests/app/DesktopEvents.h"
#include "tests/platform/ui/PixelProbes.h"
#include "tests/widgets/PopupWindowFixture.h"

namespace {

using testsupport::DesktopEvents;
using tvk::HomeMenuView;
using tvk::MXMenuItem;

// --- The channel editor and picker columns

class DesktopPointerTest : public testsupport::PopupWindowFixture {
  protected:
    // SDL must be up before any event is queued, so the test stops here if the dummy driver
    // failed.
    void SetUp() override {
        PopupWindowFixture::SetUp();
        ASSERT_TRUE(events.ready()) << SDL_GetError();
    }
    // What a person's hand does between two events; the host lays the window out for each frame.
    void pause(double seconds) {
        // Events are handed over first, then the loop runs, then layout runs, so frames read after
        // a pause match the picture.
        events.deliver();
        runFor(seconds);
        window().layoutIfNeeded();
    }
    DesktopEvents events;
};

TEST_F(DesktopPointerTest, AHeldButtonThenADragReordersAChannelTile) {
    // The names are shared with the menu, and after each drag the test reads the order the editor
    // wrote back into them.
    auto selected =
        std::make_shared<HomeMenuView::Names>(HomeMenuView::Names{"热门", "科技", "财经", "娱乐"});
    auto unselected = std::make_shared<HomeMenuView::Names>(HomeMenuView::Names{"体育"});
    auto menu = HomeMenuView::make({0, 20, 375, 598});
    // The editor starts closed; the click on its arrow opens it.
    menu->setActive(false);
    menu->setSelectedTops(selected, unselected);
    window().addSubview(menu);
    runFor(1);
    events.click(driver().centerOf(menu->arrow().get()));
    pause(1);
    ASSERT_TRUE(menu->isActive()) << "the editor opened";
    auto& grid = *menu->selectedContainView();
    // A missing title throws runtime_error carrying that title, which fails the test.
    auto tile = [&](const std::string& title) -> MXMenuItem& {
        for (auto& item : grid.items()) {
            if (item->currentTitle() == title) return *item;
        }
        throw std::runtime_error(title);
    };

    // Held still on "娱乐": a long press puts the grid in edit mode; still held, the tile follows the
    // pointer over "财经" and takes its place.
    auto drag = [&](gfx::Point from, gfx::Point to, double hold) {
        // The drag presses, holds for `hold` seconds, moves in ten even steps of 16 milliseconds
        // each, releases, then waits a second to settle; step 5 of a drag from x 100 to 200 lands
        // at x 150.
        events.press(from);
        pause(hold);
        for (int step = 1; step <= 10; ++step) {
            events.moveTo({from.x + (to.x - from.x) * step / 10, from.y + (to.y - from.y) * step / 10});
            pause(0.016);
        }
        events.release(to);
        pause(1);
    };
    // The centres are read once, before any tile moves.
    const gfx::Point second = driver().centerOf(&tile("科技"));
    const gfx::Point third = driver().centerOf(&tile("财经"));
    const gfx::Point fourth = driver().centerOf(&tile("娱乐"));
    // Held for 0.8 seconds before moving, the press counts as a long press.
    drag(fourth, third, 0.8);
    EXPECT_TRUE(grid.activeItems()) << "a held button is a long press";
    // 娱乐 and 财经 trade places, and the first two tiles stay where they were.
    EXPECT_EQ(*selected, (HomeMenuView::Names{"热门", "科技", "娱乐", "财经"}));

    // In edit mode a plain drag moves a tile too.
    drag(third, second, 0);
    // After the first drag the third place holds 娱乐, so it is 娱乐 that moves to second, with no
    // hold because the grid is still in edit mode.
    EXPECT_EQ(*selected, (HomeMenuView::Names{"热门", "娱乐", "科技", "财经"}));
}

// Three columns of ten rows; the delegate hears the member's turns.
class Columns : public ui::PickerViewDataSource, public ui::PickerViewDelegate {
  public:
    int numberOfComponentsInPickerView(ui::PickerView&) override { return 3; }
    int numberOfRowsInComponent(ui::PickerView&, int) override { return 10; }
    // Each row shows its own number, 0 to 9.
    std::string titleForRow(ui::PickerView&, int row, int) override { return std::to_string(row); }
    // Records a (component, row) pair for each selection the picker reports.
    void didSelectRow(ui::PickerView&, int row, int component) override {
        turns.emplace_back(component, row);
    }
    std::vector<std::pair<int, int>> turns;
};

TEST_F(DesktopPointerTest, TheWheelTurnsThePickerColumnUnderThePointerAndScrollsElsewhere) {
    auto columns = std::make_shared<Columns>();
    auto picker = ui::PickerView::make({0, 400, 375, ui::PickerView::kHeight});
    picker->setDataSource(columns);
    picker->setDelegate(columns);
    window().addSubview(picker);
    auto list = ui::ScrollView::make({0, 0, 375, 300});
    list->setContentSize({375, 1000});
    window().addSubview(list);
    runFor(0);
    // The middle of three columns across the picker's 375 points, halfway down the picker.
    const gfx::Point middleColumn{187.5, 400 + ui::PickerView::kHeight / 2};

    struct Turn {
        float notches;
        int row;
    };
    // Toward the person moves down the rows; half notches add up; the ends hold.
    for (const Turn& turn : std::vector<Turn>{{-2, 2}, {1, 1}, {-0.5f, 1}, {-0.5f, 2}, {5, 0}, {-30, 9}}) {
        // Traced from row 0: -2 gives 2 and +1 gives 1. The first -0.5 stays at 1 and keeps the
        // half notch, and the next -0.5 completes it for 2. Then +5 is held at row 0 and -30 at
        // row 9.
        events.wheel(middleColumn, turn.notches);
        events.deliver();
        EXPECT_EQ(picker->selectedRowInComponent(1), turn.row) << turn.notches;
    }
    EXPECT_EQ(picker->selectedRowInComponent(0), 0) << "other columns stay";
    // The first report belongs to the first turn: column 1, row 2.
    EXPECT_EQ(columns->turns.front(), std::make_pair(1, 2)) << "the delegate hears a member's turn";

    // The point (100, 100) lies inside the list, far above the picker at y 400.
    events.wheel({100, 100}, -3);
    events.deliver();
    EXPECT_GT(list->contentOffset().y, 0) << "the wheel still scrolls a list";
}

// Two buttons side by side, as the home header's are, and a list above them.
TEST_F(DesktopPointerTest, AfterTheWindowIsResizedEveryEventLandsWhereThePictureShowsIt) {
    // The resize cases below are worked out from this size.
    ASSERT_EQ(window().bounds().size, (gfx::Size{375, 667}));
    struct Taps {
        int count = 0;
        void tapped() { ++count; }
    } left, right;
    auto button = [&](gfx::Rect frame, Taps& taps) {
        auto b = ui::Button::make(frame);
        b->addTarget(&taps, &Taps::tapped, ui::ControlEventTouchUpInside);
        window().addSubview(b);
        return b;
    };
    // The right button spans x 188 to 375 and the left one x 0 to 187, both at y 200 to 260; the
    // list covers y 0 to 90.
    auto ranking = button({188, 200, 187, 60}, right);
    button({0, 200, 187, 60}, left);
    auto list = ui::ScrollView::make({0, 0, 375, 90});
    list->setContentSize({375, 1000});
    window().addSubview(list);
    runFor(0);

    struct Resize {
        const char* what;
        int width, height;
        double scale;
        gfx::Point origin;
    };
    // In the first case, 375 points at scale 2 fill 750 pixels, and 667 points take 1334 of the
    // 1434 rows, leaving 100 rows split top and bottom, so the origin's y is 50. In the second
    // case, scale 1 gives a 375-pixel picture centred in 1000: (1000 - 375) / 2 is 312.5, placed
    // at 312.
    for (const Resize& r : {Resize{"taller: the picture fills the width", 750, 1434, 2, {0, 50}},
                            Resize{"wider: the picture keeps its proportions", 1000, 667, 1, {312, 0}},
                            Resize{"back to a plain double size", 750, 1334, 2, {0, 0}}}) {
        SCOPED_TRACE(r.what);
        events.resize(r.width, r.height, r.scale, r.origin);
        // Both counts start at 0 in each case, so a right count of 1 belongs to this case's click.
        left.count = right.count = 0;
        // The click becomes pixels under the new scale and origin, and the router must undo that
        // same mapping for it to reach the right-hand button.
        events.click(driver().centerOf(ranking.get()));
        pause(0.1);
        EXPECT_EQ(right.count, 1) << "the button clicked";
        EXPECT_EQ(left.count, 0);

        // The offset is reset first, so one notch reads as exactly one kWheelStep.
        list->setContentOffset({0, 0});
        // The point (187, 60) lies inside the list's 90 points.
        events.wheel({187, 60}, -1);
        pause(0);
        EXPECT_EQ(list->contentOffset().y, ui::ScrollView::kWheelStep) << "the wheel over the list";

        // A drag held still before its release moves the list by the pointer's way, in points.
        list->setContentOffset({0, 0});
        // Eight moves of 5 points take the pointer from y 80 to 40, a drag of 40 points, and the
        // pointer is held still for 0.3 seconds before the release.
        events.press({187, 80});
        pause(0.1);
        for (int step = 1; step <= 8; ++step) {
            events.moveTo({187, 80.0 - 5 * step});
            pause(0.016);
        }
        pause(0.3);
        events.release({187, 40});
        pause(1);
        EXPECT_NEAR(list->contentOffset().y, 40, 1) << "the drag";
    }
}

// --- The first-run welcome pages and the channel bar: no swipe needed

TEST_F(DesktopPointerTest, TheWheelAndTheKeysTurnTheWelcomePagesToTheirButton) {
    auto welcome = std::make_shared<tvk::WelcomeVC>();
    window().setRootViewController(welcome);
    pause(1);
    auto& intro = *welcome->introView();
    auto& pages = intro.scrollView();
    const double width = pages.bounds().width();
    const gfx::Point middle = window().bounds().center();

    // A notch of -1 starts the turn to page 1; after 0.1 seconds the offset is partway there, and
    // after a second it is one page width.
    events.wheel(middle, -1);
    pause(0.1);
    EXPECT_GT(pages.contentOffset().x, 0) << "a notch moves the pages";
    EXPECT_LT(pages.contentOffset().x, width) << "animated, as a swipe";
    pause(1);
    EXPECT_EQ(intro.currentPageIndex(), 1u);
    EXPECT_EQ(pages.contentOffset().x, width);

    events.key(SDLK_LEFT);
    pause(1);
    EXPECT_EQ(intro.currentPageIndex(), 0u) << "the left arrow: back";

    // A quick spin of the wheel, as a person gives it, turns one page, not all.
    for (int notch = 0; notch < 5; ++notch) {
        events.wheel(middle, -1);
        pause(0.02);
    }
    // Five notches 20 milliseconds apart count as one gesture and turn a single page.
    pause(1);
    EXPECT_EQ(intro.currentPageIndex(), 1u);
    EXPECT_EQ(intro.pageControl().currentPage(), 1) << "the dots follow";
    // Only the last page, index 2, shows the start button.
    EXPECT_TRUE(driver().findByText(tvk::WelcomeVC::kStartTitle) == nullptr);

    events.key(SDLK_RIGHT);
    pause(1);
    EXPECT_EQ(intro.currentPageIndex(), 2u);
    EXPECT_EQ(pages.contentOffset().x, 2 * width);
    auto* start = driver().findByText(tvk::WelcomeVC::kStartTitle);
    ASSERT_NE(start, nullptr) << "the last page shows its button";
    // Page Up goes to page 1 and Page Down back to 2 before the click, so the button is on screen
    // again when it is clicked.
    events.key(SDLK_PAGEUP);
    pause(1);
    EXPECT_EQ(intro.currentPageIndex(), 1u) << "Page Up";
    events.key(SDLK_PAGEDOWN);
    pause(1);
    events.click(driver().centerOf(start));
    pause(1);
    EXPECT_EQ(intro.superview(), nullptr) << "the button closes the pages";
}

TEST_F(DesktopPointerTest, TheWheelScrollsTheChannelBarSideways) {
    // The bar leaves kArrowRoom at the right for its arrow, and ten names are more than its width
    // shows.
    auto bar = tvk::BYListBar::make({0, 20, 375 - tvk::BYListBar::kArrowRoom, tvk::BYListBar::kHeight});
    bar->setItemNames({"推荐", "热门", "科技", "财经", "娱乐", "体育", "健康", "美食", "情感", "汽车"});
    window().addSubview(bar);
    runFor(0);
    const ui::Button* last = bar->btnLists().back().get();
    // The last button counts as shown when its right edge lies within the visible width, with half
    // a point of slack.
    auto shown = [&] { return last->frame().maxX() <= bar->contentOffset().x + bar->bounds().width() + 0.5; };
    ASSERT_FALSE(shown()) << "汽车 starts past the edge";

    // A vertical notch of -1 moves the bar's offset one kWheelStep along its content.
    events.wheel(driver().centerOf(bar.get()), -1);
    pause(0);
    EXPECT_EQ(bar->contentOffset().x, ui::ScrollView::kWheelStep) << "the vertical wheel moves it sideways";
    // Twenty more notches carry the bar far enough to show the last name.
    events.wheel(driver().centerOf(bar.get()), -20);
    pause(0);
    EXPECT_TRUE(shown()) << "汽车 comes into view";
    // A sideways move of -40 goes leftwards past the start and stops at offset 0.
    events.wheel(driver().centerOf(bar.get()), 0, -40);
    pause(0);
    EXPECT_EQ(bar->contentOffset().x, 0) << "the sideways wheel, leftwards, back to the start";
}

// --- Forms: Return, Tab, the clipboard and the back arrow

class DesktopFormTest : public testsupport::LoginFlowFixture {
  protected:
    // Each test gets its own DesktopEvents; SetUp turns the hardware keyboard on, and a test that
    // wants the drawn keyboard turns it off again itself.
    void SetUp() override {
        LoginFlowFixture::SetUp();
        ASSERT_TRUE(events.ready()) << SDL_GetError();
        // The desktop's keyboard types, as the desktop host has it.
        ui::Keyboard::setHardwareKeyboardAttached(true);
    }
    // Null while the top screen is not the login screen, which the ASSERT_TRUE checks rely on.
    std::shared_ptr<tvk::LoginVC> login() const { return topAs<tvk::LoginVC>(); }
    void deliver() {
        events.deliver();
        runFor(0);
    }
    DesktopEvents events;
};

TEST_F(DesktopFormTest, ReturnLogsInOnceTheButtonIsEnabledAndMovesOnBefore) {
    // The server gets a login reply for member 42 before the flow opens.
    server.answer("user/login", testsupport::loginReply(42, "token-42"));
    openFlow();
    ASSERT_TRUE(login());
    auto* phone = login()->phoneField();
    auto* password = login()->passwordField();
    events.click(driver().centerOf(phone));
    deliver();
    ASSERT_TRUE(phone->isFirstResponder());
    // A phone field that opens with text is emptied with Ctrl+A and Backspace, so the typed number
    // is all it holds.
    if (!phone->text().empty()) {
        events.key(SDLK_a, KMOD_LCTRL);
        events.key(SDLK_BACKSPACE);
    }
    events.type("13800138000");
    // With the password still empty the login button is off, so Return moves the focus on instead
    // of logging in.
    events.key(SDLK_RETURN);
    deliver();
    EXPECT_TRUE(password->isFirstResponder()) << "the button is not enabled yet: on to the next field";

    events.type("tovika123");
    events.key(SDLK_TAB, KMOD_LSHIFT);
    deliver();
    EXPECT_TRUE(phone->isFirstResponder()) << "Shift+Tab goes back";
    events.key(SDLK_TAB);
    deliver();
    EXPECT_TRUE(password->isFirstResponder());

    // Now both fields are filled, so Return logs in, and exactly one login request carries them.
    events.key(SDLK_RETURN);
    deliver();
    waitUntil([] { return tvk::MUser::currentUser() != nullptr; });
    const auto sent = server.requestMessages<PBUserLoginParams>("user/login");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].username(), "13800138000");
    EXPECT_EQ(sent[0].password(), "tovika123");
}

TEST_F(DesktopFormTest, TheClipboardShortcutsWorkOnTheDesktopsClipboard) {
    // With the SDL clipboard plugged in, the app's pasteboard reads and writes the desktop's
    // clipboard; it is unplugged at the end of the test.
    ui::Pasteboard::general().setClipboard(std::make_shared<host::SDLClipboard>());
    openFlow();
    ASSERT_TRUE(login());
    auto* phone = login()->phoneField();
    auto* password = login()->passwordField();

    SDL_SetClipboardText("13900139000");
    events.click(driver().centerOf(phone));
    // Ctrl+A then Ctrl+V: the pasted number replaces whatever the field held.
    events.key(SDLK_a, KMOD_LCTRL);
    events.key(SDLK_v, KMOD_LCTRL);
    deliver();
    EXPECT_EQ(phone->text(), "13900139000") << "Ctrl+V pastes over the selection";

    // Cutting empties the field and leaves the number on the clipboard.
    events.key(SDLK_a, KMOD_LCTRL);
    events.key(SDLK_x, KMOD_LCTRL);
    deliver();
    EXPECT_EQ(phone->text(), "");
    EXPECT_EQ(ui::Pasteboard::general().string(), std::optional<std::string>("13900139000"));

    events.click(driver().centerOf(password));
    events.type("secret");
    // The password is selected and copied, and the clipboard must still hold the phone number
    // afterwards.
    events.key(SDLK_a, KMOD_LCTRL);
    events.key(SDLK_c, KMOD_LCTRL);
    deliver();
    char* held = SDL_GetClipboardText();
    EXPECT_STREQ(held, "13900139000") << "a password is never copied";
    SDL_free(held);

    // What the app copies (a shared link) is the desktop's to paste elsewhere.
    ui::Pasteboard::general().setString("http://www.tovika.com/a/1");
    held = SDL_GetClipboardText();
    EXPECT_STREQ(held, "http://www.tovika.com/a/1");
    SDL_free(held);
    // Unplugged so that the SDL clipboard does not carry over past this test.
    ui::Pasteboard::general().setClipboard(nullptr);
}

TEST_F(DesktopFormTest, AClickRightOfTheBackArrowStillGoesBack) {
    openFlow();
    tapText("注册账号");
    settle();
    ASSERT_TRUE(topAs<tvk::RegisterVC>());
    const ui::BarItemView* arrow = nullptr;
    for (auto* view : driver().findAllByClass<ui::BarItemView>()) {
        if (view->item() == top()->navigationItem().leftBarButtonItem()) arrow = view;
    }
    ASSERT_NE(arrow, nullptr);
    // The arrow view's left edge at mid height, in window points; the click lands 30 points to the
    // right of it.
    const gfx::Point left = arrow->convertPointToView({0, arrow->bounds().midY()}, nullptr);
    events.click({left.x + 30, left.y});
    deliver();
    settle();
    EXPECT_TRUE(login()) << "back on the login screen";
}

// --- Typing at the desktop: no phone keyboard, fields that edit as a desktop's do

// The platform blue of the caret.
bool isCaretBlue(gfx::Color c) { return c.a > 0.9 && c.b > 0.8 && c.r < 0.3 && c.g < 0.6 && c.g > 0.3; }

// Where the window shows a view, in points.
gfx::Rect shownFrame(const ui::View* view) { return view->convertRectToView(view->bounds(), nullptr); }

TEST_F(DesktopFormTest, AClickOnTheDrawnPhoneKeyboardReachesNothingBeneathIt) {
    // Headless, as on a phone: the keyboard comes up over the login screen's WeChat button.
    ui::Keyboard::setHardwareKeyboardAttached(false);
    // The social login is scripted to cancel, so a click that reached the button would add to the
    // logins list.
    social->scriptLoginResponse(sdk::kSocialResponseCancelled);
    openFlow();
    auto* phone = login()->phoneField();
    events.click(driver().centerOf(phone));
    deliver();
    // The loop runs for the keyboard's animation so its frame is final before the check.
    runFor(ui::Keyboard::kAnimationDuration);
    ASSERT_TRUE(ui::Keyboard::isVisible());
    const gfx::Point wechat = driver().centerOf(driver().findByText("微信登录"));
    ASSERT_TRUE(ui::Keyboard::frame().contains(wechat)) << "the keyboard covers the button";

    events.click(wechat);
    deliver();
    settle();
    EXPECT_TRUE(social->logins.empty()) << "the click was the keyboard's, not the hidden button's";
    EXPECT_TRUE(phone->isFirstResponder());
}

TEST_F(DesktopFormTest, NoPhoneKeyboardComesUpAndAClickWhereItWasReachesWhatIsShownThere) {
    std::vector<std::string> heard;
    // The observations stay in the vector for the whole test, and any of the four keyboard
    // notifications adds its name to heard.
    std::vector<base::Observation> observations;
    for (const char* name : {ui::Keyboard::kWillChangeFrameNotification, ui::Keyboard::kWillShowNotification,
                             ui::Keyboard::kDidShowNotification, ui::Keyboard::kWillHideNotification}) {
        observations.push_back(base::NotificationCenter::defaultCenter().addObserver(
            name, nullptr, [&](const base::Notification& note) { heard.push_back(note.name); }));
    }
    social->scriptLoginResponse(sdk::kSocialResponseCancelled);
    openFlow();
    auto* phone = login()->phoneField();
    events.click(driver().centerOf(phone));
    deliver();
    events.type("13800138000");
    events.key(SDLK_TAB);
    // With the hardware keyboard on, Tab moves the focus to the password field.
    deliver();
    runFor(1);
    ASSERT_TRUE(login()->passwordField()->isFirstResponder());
    EXPECT_FALSE(ui::Keyboard::isVisible());
    EXPECT_EQ(heard, std::vector<std::string>{}) << "forms keep their place";

    // Where the keyboard used to lie, the button shown there takes the click.
    const gfx::Point wechat = driver().centerOf(driver().findByText("微信登录"));
    // The button lies within the screen's bottom kHeight band, where the drawn keyboard would lie.
    ASSERT_GT(wechat.y, ui::Screen::main().bounds().maxY() - ui::Keyboard::kHeight);
    events.click(wechat);
    deliver();
    // The test waits for the scripted social login, and exactly one is expected.
    waitUntil([&] { return !social->logins.empty(); });
    EXPECT_EQ(social->logins.size(), 1u);
}

TEST_F(DesktopFormTest, TextLongerThanItsFieldScrollsSoTheCaretStaysInView) {
    openFlow();
    auto* phone = login()->phoneField();
    auto* password = login()->passwordField();
    // The caret's ink inside the field as the window draws it.
    auto caretShown = [&](const ui::TextField* field) {
        // Each check lays the window out, draws it at 2 pixels per point, and looks for caret-blue
        // ink within the field's frame.
        window().layoutIfNeeded();
        const gfx::Image picture = ui::ViewRenderer::snapshot(window(), 2);
        return testsupport::inkBounds(picture, isCaretBlue, shownFrame(field)).has_value();
    };
    struct Case {
        ui::TextField* field;
        std::string typed;
    };
    // Both texts are longer than the field can show, so typing them pushes the start out of view.
    for (const Case& c : {Case{phone, "138001380001380013800138001380"},
                          Case{password, "a-password-longer-than-its-field-by-far"}}) {
        SCOPED_TRACE(c.typed);
        events.click(driver().centerOf(c.field));
        deliver();
        events.key(SDLK_a, KMOD_LCTRL);
        events.key(SDLK_BACKSPACE);
        // One text event per character, as keys typed one at a time.
        for (char ch : c.typed) events.type(std::string(1, ch));
        deliver();
        ASSERT_EQ(c.field->text(), c.typed);
        EXPECT_TRUE(caretShown(c.field)) << "at the end";
        // A text origin left of the text rect means the text has scrolled left.
        EXPECT_LT(c.field->textOriginX(), c.field->textRect().minX()) << "the start scrolled out";
        events.key(SDLK_HOME);
        deliver();
        EXPECT_TRUE(caretShown(c.field)) << "Home";
        EXPECT_EQ(c.field->textOriginX(), c.field->textRect().minX()) << "back to the start";
        events.key(SDLK_END);
        deliver();
        EXPECT_TRUE(caretShown(c.field)) << "End";
    }
    EXPECT_TRUE(ui::writeScreenshot(window(), "desktop-long-password"));
}

TEST_F(DesktopFormTest, AClickInTheFocusedFieldPutsTheCaretAtTheNearestBoundary) {
    openFlow();
    auto* phone = login()->phoneField();
    events.click(driver().centerOf(phone));
    deliver();
    events.key(SDLK_a, KMOD_LCTRL);
    events.type("13800138000");
    deliver();
    const gfx::Rect frame = shownFrame(phone);
    // x of the boundary after `count` characters, in the window.
    auto boundary = [&](size_t count) {
        // The field's left edge, plus where the text starts inside it, plus the width of the first
        // `count` characters.
        return frame.minX() + phone->textOriginX() + phone->shownWidthTo(count);
    };
    // The width of one digit, the unit the click offsets below are measured in.
    const double digit = phone->shownWidthTo(1);
    struct Case {
        double x;
        size_t caret;
    };
    // Each click goes to the nearest boundary: 0.3 of a digit past boundary 3 gives 3, 0.3 before
    // boundary 4 gives 4, 0.3 past the start gives 0, and a whole digit past the end of the 11
    // digits gives 11.
    for (const Case& c : {Case{boundary(3) + digit * 0.3, 3}, Case{boundary(4) - digit * 0.3, 4},
                          Case{boundary(0) + digit * 0.3, 0}, Case{boundary(11) + digit, 11}}) {
        runFor(1);  // a second apart: no click is the last one's double-click
        events.click({c.x, frame.midY()});
        deliver();
        EXPECT_EQ(phone->selectedRange(), (ui::TextRange{c.caret, 0})) << c.x;
    }
    EXPECT_TRUE(phone->isFirstResponder());
}

// A plain field in a window, typed into at the desktop.
class DesktopFieldTest : public DesktopPointerTest {
  protected:
    // The field is focused by a click, and followFocusedField lets the router see that focus, as
    // the host does after each loop turn.
    void SetUp() override {
        DesktopPointerTest::SetUp();
        ui::Keyboard::setHardwareKeyboardAttached(true);
        window().addSubview(field);
        pause(0);
        events.click(driver().centerOf(field.get()));
        pause(0);
        events.followFocusedField();
        ASSERT_TRUE(field->isFirstResponder());
    }
    // A fresh field for each test, 300 by 40 points at (20, 100).
    std::shared_ptr<ui::TextField> field = ui::TextField::make({20, 100, 300, 40});
};

TEST_F(DesktopFieldTest, ShiftSelectsHomeEndAndDeleteMoveAndTheClipboardTakesWholeCharacters) {
    ui::Pasteboard::general().setClipboard(std::make_shared<host::SDLClipboard>());
    // The ranges in the steps are in bytes: 分享 and 文章 take 3 bytes per character, and the flag,
    // one character made of two code points, takes flag.size().
    const std::string flag = "🇨🇳";
    struct Step {
        const char* what;
        std::vector<std::pair<SDL_Keycode, Uint16>> keys;
        std::string text;
        ui::TextRange selection;
        std::string clipboard;  // empty: unchanged
    };
    events.type("分享" + flag + "文章");
    pause(0);
    // Traced: two Shift+Right presses select 分享 as {0, 6}, the third takes the whole flag and
    // never half of it, and Ctrl+X then leaves the flag and 文章 with the caret at 0.
    const std::vector<Step> steps{
        {"Home", {{SDLK_HOME, KMOD_NONE}}, "分享" + flag + "文章", {0, 0}, ""},
        {"Shift+Right twice selects two characters",
         {{SDLK_RIGHT, KMOD_LSHIFT}, {SDLK_RIGHT, KMOD_LSHIFT}},
         "分享" + flag + "文章",
         {0, 6},
         ""},
        {"a third takes the whole flag",
         {{SDLK_RIGHT, KMOD_LSHIFT}},
         "分享" + flag + "文章",
         {0, 6 + flag.size()},
         ""},
        {"Shift+Left gives it back", {{SDLK_LEFT, KMOD_LSHIFT}}, "分享" + flag + "文章", {0, 6}, ""},
        {"Ctrl+X cuts the selection", {{SDLK_x, KMOD_LCTRL}}, flag + "文章", {0, 0}, "分享"},
        {"Shift+End selects to the end", {{SDLK_END, KMOD_LSHIFT}}, flag + "文章", {0, flag.size() + 6}, ""},
        {"Shift+Left shrinks it from the end",
         {{SDLK_LEFT, KMOD_LSHIFT}},
         flag + "文章",
         {0, flag.size() + 3},
         ""},
        {"Ctrl+C copies it", {{SDLK_c, KMOD_LCTRL}}, flag + "文章", {0, flag.size() + 3}, flag + "文"},
        {"Right ends the selection at its far end",
         {{SDLK_RIGHT, KMOD_NONE}},
         flag + "文章",
         {flag.size() + 3, 0},
         ""},
        {"Shift+Home selects back to the start",
         {{SDLK_HOME, KMOD_LSHIFT}},
         flag + "文章",
         {0, flag.size() + 3},
         ""},
        {"Left goes to its near end", {{SDLK_LEFT, KMOD_NONE}}, flag + "文章", {0, 0}, ""},
        {"Delete removes the whole flag ahead", {{SDLK_DELETE, KMOD_NONE}}, "文章", {0, 0}, ""},
        {"End, then Ctrl+V pastes at the caret",
         {{SDLK_END, KMOD_NONE}, {SDLK_v, KMOD_LCTRL}},
         "文章" + flag + "文",
         {6 + flag.size() + 3, 0},
         ""},
        {"Delete at the end does nothing",
         {{SDLK_DELETE, KMOD_NONE}},
         "文章" + flag + "文",
         {6 + flag.size() + 3, 0},
         ""},
    };
    for (const Step& step : steps) {
        // All of a step's keys are queued first, then delivered together in one pause.
        for (auto [key, modifiers] : step.keys) events.key(key, modifiers);
        pause(0);
        EXPECT_EQ(field->text(), step.text) << step.what;
        EXPECT_EQ(field->selectedRange(), step.selection) << step.what;
        if (!step.clipboard.empty()) {
            char* held = SDL_GetClipboardText();
            EXPECT_STREQ(held, step.clipboard.c_str()) << step.what;
            SDL_free(held);
        }
    }
    ui::Pasteboard::general().setClipboard(nullptr);
}

// A one-line field takes the lines of the desktop's clipboard as one line, a megabyte of them too: its end
// shows at the caret, and a click and typing still land there.
TEST_F(DesktopFieldTest, SeveralLinesOrAMegabytePastedGoInAsOneLine) {
    ui::Pasteboard::general().setClipboard(std::make_shared<host::SDLClipboard>());
    // Each \n and each \r\n becomes one space, so the three lines give 悦读 达人 分享.
    SDL_SetClipboardText("悦读\n达人\r\n分享");
    events.key(SDLK_v, KMOD_LCTRL);
    pause(0);
    EXPECT_EQ(field->text(), "悦读 达人 分享");

    // Each 悦读达人\r\n is 14 bytes, so 74899 copies (1048586 bytes) are the first to reach 1 << 20.
    // When pasted, each copy loses one byte as CR LF becomes one space, giving 973687 bytes in
    // all.
    std::string lines;
    while (lines.size() < (1u << 20)) lines += "悦读达人\r\n";
    SDL_SetClipboardText(lines.c_str());
    events.key(SDLK_a, KMOD_LCTRL);
    events.key(SDLK_v, KMOD_LCTRL);
    pause(0);
    ASSERT_EQ(field->text().size(), lines.size() / 14 * 13) << "each CR LF is one space";
    EXPECT_EQ(field->text().find_first_of("\r\n"), std::string::npos);
    // The caret ends after the pasted text.
    EXPECT_EQ(field->selectedRange(), (ui::TextRange{field->text().size(), 0}));
    const gfx::Rect area = field->textRect();
    const gfx::Rect caret = field->caretRect();
    // The caret's rect sits inside the text area, with one point of slack at the right, so the end
    // has scrolled into view.
    EXPECT_GT(caret.minX(), area.minX()) << "the caret shows at the end";
    EXPECT_LE(caret.maxX(), area.maxX() + 1);

    events.click(shownFrame(field.get()).center());
    pause(0);
    // The field shows only the text near its end, so a click at its centre lands within the last
    // 1000 bytes.
    const size_t at = field->selectedRange().location;
    EXPECT_GT(at, field->text().size() - 1000) << "among what shows";
    events.type("好");
    pause(0);
    // 好 is 3 bytes and goes in where the click put the caret.
    EXPECT_EQ(field->text().substr(at, 3), "好");
    EXPECT_GT(ui::ViewRenderer::snapshot(window()).pixelWidth(), 0);
    ui::Pasteboard::general().setClipboard(nullptr);
}

TEST_F(DesktopFieldTest, TheInputMethodComposesAtTheCaretAndTextInputIsOnOnlyWhileAFieldHasTheFocus) {
    int changes = 0;
    // Counts text-change notifications from this field only.
    auto counter = base::NotificationCenter::defaultCenter().addObserver(
        ui::TextField::kTextDidChangeNotification, field.get(),
        [&](const base::Notification&) { ++changes; });
    EXPECT_TRUE(SDL_IsTextInputActive());
    // After typing ab and pressing Left, the caret sits at 1, between a and b.
    events.type("ab");
    events.key(SDLK_LEFT);
    pause(0);

    events.compose("zhong");
    pause(0);
    EXPECT_EQ(field->text(), "azhongb") << "shown at the caret";
    // zhong is marked as {1, 5}: its 5 bytes, starting at the caret.
    EXPECT_EQ(field->markedTextRange(), (ui::TextRange{1, 5}));
    events.compose("中");
    pause(0);
    EXPECT_EQ(field->text(), "a中b");
    // The commit arrives as a typed 中, then an empty composition ends composing; the caret ends
    // after 中, at 1 + 3 = 4.
    events.type("中");
    events.compose("");
    pause(0);
    EXPECT_EQ(field->text(), "a中b") << "committed once";
    EXPECT_EQ(field->markedTextRange(), std::nullopt);
    EXPECT_EQ(field->selectedRange(), (ui::TextRange{4, 0}));
    EXPECT_EQ(changes, 4) << "typed, two compositions, the commit; the end of composing changes nothing";

    // The candidate window goes by the caret: inside the field as the window shows it (1.5 pixels per
    // point), at the caret's height.
    events.followFocusedField();
    // The router reports the caret in window pixels, so the field's frame in points is multiplied
    // by 1.5 to compare them.
    const auto& caret = events.router().textEntry().caretInWindow();
    ASSERT_TRUE(caret.has_value());
    const gfx::Rect fieldInWindow = shownFrame(field.get());
    const double scale = DesktopEvents::kScale;
    EXPECT_GT(caret->x, fieldInWindow.minX() * scale);
    EXPECT_LT(caret->x, fieldInWindow.maxX() * scale);
    EXPECT_GE(caret->y, fieldInWindow.minY() * scale);
    EXPECT_LE(caret->y + caret->h, fieldInWindow.maxY() * scale);
    // Kept to show that the rect moves right after more text is typed.
    const int before = caret->x;
    events.type("文章");
    pause(0);
    events.followFocusedField();
    EXPECT_GT(events.router().textEntry().caretInWindow()->x, before) << "it follows the caret";

    // Losing the focus turns text input off and clears the caret rect once the router follows.
    field->resignFirstResponder();
    events.followFocusedField();
    EXPECT_FALSE(SDL_IsTextInputActive()) << "off with no field focused";
    EXPECT_EQ(events.router().textEntry().caretInWindow(), std::nullopt);
    events.click(driver().centerOf(field.get()));
    pause(0);
    events.followFocusedField();
    EXPECT_TRUE(SDL_IsTextInputActive()) << "on again with the focus";
}

// --- The avatar zooms: Ctrl with the wheel, a touchpad's pinch, Ctrl with plus, minus and 0

// A photo of 1500 x 1500 pixels: white, with a square of four colours at its middle, a fifth of its side.
ui::Image targetPhoto() {
    // The middle square starts at (1500 - 300) / 2 = 600 and spans pixels 600 to 899 each way; its
    // quarters split 150 pixels into it.
    constexpr int kSide = 1500, kMiddle = 300;
    gfx::Image pixels(kSide, kSide);
    uint32_t* p = pixels.mutablePixels();
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const int mx = x - (kSide - kMiddle) / 2, my = y - (kSide - kMiddle) / 2;
            uint32_t colour = 0xFFFFFFFFu;
            if (mx >= 0 && mx < kMiddle && my >= 0 && my < kMiddle) {
                const bool right = mx >= kMiddle / 2, bottom = my >= kMiddle / 2;
                // Each quarter's colour is the one the save test probes for near the matching
                // corner of the saved square.
                colour = bottom ? (right ? 0xFFFFFF00u : 0xFF0000FFu) : (right ? 0xFF00FF00u : 0xFFFF0000u);
            }
            p[y * kSide + x] = colour;
        }
    }
    return ui::Image(pixels);
}

class DesktopZoomTest : public DesktopFormTest {
  protected:
    // Logs in, presents the avatar screen, taps 更换头像 and picks the made photo, then lays out so
    // later frames are current.
    std::shared_ptr<tvk::AvatarVC> openWithPhoto() {
        testsupport::logIn(42, "token-42");
        auto screen = presentInStack(std::make_shared<tvk::AvatarVC>());
        tapText("更换头像");
        settle();
        pickFromLibrary(targetPhoto());
        window().layoutIfNeeded();
        return screen;
    }
    // The crop square's middle in the window.
    static gfx::Point cropMiddle(tvk::AvatarVC& screen) {
        return screen.view()->convertRectToView(screen.edittingRect(), nullptr).center();
    }
    // The point of the photo, as shown at zoom 1, under a point of the window.
    static gfx::Point photoPointUnder(tvk::AvatarVC& screen, gfx::Point at) {
        // The window point in the scroll view's content, divided by the zoom; for example, content
        // x 375 at zoom 5 is photo x 75.
        ui::ScrollView& scroll = *screen.scrollView();
        const gfx::Point content = scroll.convertPointFromView(at, nullptr);
        return {content.x / scroll.zoomScale(), content.y / scroll.zoomScale()};
    }
    // The pointer lies on the window's whole pixels, less than half a point from where it is put: the
    // photo under that point moves by less than this between zooms about the pointer.
    static constexpr double kPointerSlack = 0.4;
    // Ctrl held for the wheel, as the person's other hand does; the zoom after each notch.
    std::vector<double> ctrlWheel(gfx::Point at, float notches, int times) {
        // Ctrl stays down across all the notches, and each notch is delivered alone so the zoom
        // after it can be recorded; Ctrl goes up and is delivered at the end so later wheel turns
        // scroll.
        std::vector<double> zooms;
        events.keyDown(SDLK_LCTRL, KMOD_LCTRL);
        for (int i = 0; i < times; ++i) {
            events.wheel(at, notches);
            deliver();
            zooms.push_back(scrollOf().zoomScale());
        }
        events.keyUp(SDLK_LCTRL);
        deliver();
        return zooms;
    }
    ui::ScrollView& scrollOf() { return *topAs<tvk::AvatarVC>()->scrollView(); }
};

TEST_F(DesktopZoomTest, CtrlAndTheWheelZoomTheAvatarToItsMaximumAndBackAndTheSavedSquareIsTheZoomedPart) {
    auto screen = openWithPhoto();
    ui::ScrollView& scroll = *screen->scrollView();
    ASSERT_DOUBLE_EQ(scroll.maximumZoomScale(), 5) << "1500 pixels over twice the square's 150";
    const gfx::Point middle = cropMiddle(*screen);
    // The inset is kept to check that zooming puts it back and that, fully zoomed out, the offset
    // sits at minus the inset.
    const gfx::EdgeInsets inset = scroll.contentInset();

    events.wheel(middle, 1);
    deliver();
    EXPECT_DOUBLE_EQ(scroll.zoomScale(), 1) << "without Ctrl the wheel scrolls";

    // Over nine notches in, the zoom only grows, starts above 1, and reaches 5 no sooner than the
    // eighth notch, since the seventh is still below it.
    const std::vector<double> in = ctrlWheel(middle, 1, 9);
    EXPECT_TRUE(std::is_sorted(in.begin(), in.end())) << "away from the person zooms in";
    EXPECT_GT(in.front(), 1);
    EXPECT_DOUBLE_EQ(in.back(), 5) << "up to the maximum and no further";
    EXPECT_LT(in[in.size() - 3], 5);
    EXPECT_EQ(scroll.contentInset(), inset) << "the inset put back after each zoom";
    const gfx::Point kept = photoPointUnder(*screen, middle);
    // At zoom 1 the photo fills the 150-point square, so its middle is at 75, 75.
    EXPECT_NEAR(kept.x, 75, kPointerSlack) << "the photo's middle stays under the pointer";
    EXPECT_NEAR(kept.y, 75, kPointerSlack);

    const std::vector<double> out = ctrlWheel(middle, -1, 9);
    EXPECT_TRUE(std::is_sorted(out.rbegin(), out.rend())) << "towards the person zooms out";
    EXPECT_DOUBLE_EQ(out.back(), 1) << "back to 1 and no further";
    EXPECT_EQ(scroll.contentOffset(), (gfx::Point{-inset.left, -inset.top})) << "the photo fills the square";

    // About the pointer: zoomed in at the square's middle, then once more 30 points right of it.
    ctrlWheel(middle, 1, 4);
    // After four notches in at the middle, one more notch 30 points to the right must keep that
    // pointer's photo point within the slack, which moves the middle off its pointer by more than
    // 2.
    const gfx::Point aside{middle.x + 30, middle.y};
    const gfx::Point under = photoPointUnder(*screen, aside);
    ctrlWheel(aside, 1, 1);
    EXPECT_NEAR(photoPointUnder(*screen, aside).x, under.x, kPointerSlack)
        << "what was under the pointer stays";
    EXPECT_NEAR(photoPointUnder(*screen, aside).y, under.y, kPointerSlack);
    EXPECT_GT(std::abs(photoPointUnder(*screen, middle).x - 75), 2) << "so the middle moved off the pointer";
    // Out fully, then in fully, so the save happens at zoom 5.
    ctrlWheel(middle, -1, 9);
    ctrlWheel(middle, 1, 9);
    ASSERT_DOUBLE_EQ(scroll.zoomScale(), 5);
    EXPECT_TRUE(ui::writeScreenshot(window(), "avatar-zoomed-to-5"));

    constexpr const char* kAvatarPath = "userInfo/changeUserAvatar";
    // The server gets an answer for the avatar call before the save is clicked.
    server.answer(kAvatarPath, testsupport::envelopeWith(1, "", base::Bytes("http://img.example/new.jpg")));
    events.click(driver().centerOf(screen->saveButton()));
    deliver();
    waitUntil([&] { return hubText() == "更换成功"; });
    auto sent = server.requestMessages<PBChangeUserAvatarParams>(kAvatarPath);
    ASSERT_EQ(sent.size(), 1u);
    auto saved = gfx::decodeImage(base::Bytes(sent[0].avatardata()));
    ASSERT_TRUE(saved);
    // At zoom 5 the square shows 1500 / 5 = 300 photo pixels, saved at 300 by 300.
    ASSERT_EQ(saved->pixelWidth(), 300);
    ASSERT_EQ(saved->pixelHeight(), 300);
    EXPECT_TRUE(gfx::writeScreenshot(*saved, "avatar-saved-at-zoom-5"));
    // The photo's middle fifth, its four colours each a quarter of the square, no white.
    struct Probe {
        int x, y;
        gfx::Color colour;
    };
    // The corners at 10 and 290, and the points either side of the centre at 150, should each fall
    // in one quarter's colour; white anywhere would mean the crop missed the middle square.
    for (const Probe& probe : std::vector<Probe>{{10, 10, gfx::Color::rgb255(255, 0, 0)},
                                                 {290, 10, gfx::Color::rgb255(0, 255, 0)},
                                                 {10, 290, gfx::Color::rgb255(0, 0, 255)},
                                                 {290, 290, gfx::Color::rgb255(255, 255, 0)},
                                                 {140, 140, gfx::Color::rgb255(255, 0, 0)},
                                                 {160, 160, gfx::Color::rgb255(255, 255, 0)}}) {
        EXPECT_TRUE(testsupport::sameColor(saved->pixelAt(probe.x, probe.y), probe.colour, 0.15))
            << probe.x << "," << probe.y << ": " << saved->pixelAt(probe.x, probe.y).description();
    }
}

TEST_F(DesktopZoomTest, ATouchpadPinchAndCtrlWithPlusMinusAndZeroZoomTheAvatar) {
    auto screen = openWithPhoto();
    ui::ScrollView& scroll = *screen->scrollView();
    const gfx::Point middle = cropMiddle(*screen);
    events.hover(middle);
    // A spread of a tenth is one kZoomStep, and -0.1 brings the zoom back to 1.
    events.pinch(0.1f);
    deliver();
    EXPECT_NEAR(scroll.zoomScale(), ui::ScrollView::kZoomStep, 1e-6) << "fingers spreading by a tenth";
    events.pinch(-0.1f);
    deliver();
    EXPECT_NEAR(scroll.zoomScale(), 1, 1e-6);

    struct Step {
        SDL_Keycode key;
        double zoom;
    };
    const double step = ui::ScrollView::kZoomStep;
    // Traced: = gives step, keypad plus gives step squared, minus goes back to step, 0 resets to
    // 1, and keypad minus at 1 stays at 1.
    for (const Step& s : std::vector<Step>{{SDLK_EQUALS, step},
                                           {SDLK_KP_PLUS, step * step},
                                           {SDLK_MINUS, step},
                                           {SDLK_0, 1},
                                           {SDLK_KP_MINUS, 1}}) {
        events.key(s.key, KMOD_LCTRL);
        deliver();
        EXPECT_NEAR(scroll.zoomScale(), s.zoom, 1e-9) << SDL_GetKeyName(s.key);
        // Each zoom keeps the square's middle, photo point 75, 75, under the same window point.
        const gfx::Point content = scroll.convertPointFromView(middle, nullptr);
        EXPECT_NEAR(content.x / scroll.zoomScale(), 75, 0.01) << "about the square's middle";
        EXPECT_NEAR(content.y / scroll.zoomScale(), 75, 0.01);
    }
    events.key(SDLK_EQUALS);
    deliver();
    EXPECT_NEAR(scroll.zoomScale(), 1, 1e-9) << "without Ctrl, = is no zoom key";
}

// --- Selecting with the mouse

// The selection's light tint over a white field.
bool isSelectionTint(gfx::Color c) {
    // Light blue over white: blue near full, red between 0.6 and 0.85, and green under 0.93.
    return c.a > 0.9 && c.b > 0.95 && c.r > 0.6 && c.r < 0.85 && c.g < 0.93;
}

class DesktopSelectionTest : public DesktopFieldTest {
  protected:
    // x in the window of the boundary after `count` bytes of the text, and y through the field.
    gfx::Point boundary(size_t count) {
        // Laid out first, since the text origin may have scrolled since the last frame.
        window().layoutIfNeeded();
        const gfx::Rect frame = shownFrame(field.get());
        return {frame.minX() + field->textOriginX() + field->shownWidthTo(count), frame.midY()};
    }
    // Halfway across the character starting at byte `at`.
    gfx::Point middleOf(size_t at, size_t next) {
        const gfx::Point a = boundary(at), b = boundary(next);
        return {(a.x + b.x) / 2, a.y};
    }
    void drag(gfx::Point from, gfx::Point to) {
        // All four events are only queued, and the next pause delivers them together, so no time
        // passes between the press and the release and no long press can begin.
        events.press(from);
        events.moveTo({(from.x + to.x) / 2, from.y});
        events.moveTo(to);
        events.release(to);
    }
    void shiftClick(gfx::Point at) {
        // Shift goes down before the click and up after it, so the click is handled with Shift
        // held.
        events.keyDown(SDLK_LSHIFT, KMOD_LSHIFT);
        events.click(at);
        events.keyUp(SDLK_LSHIFT, KMOD_NONE);
    }
    // Each gesture begins a second after the last, as a person's do: no click counts as the next's.
    void settleHand() { pause(1); }
};

TEST_F(DesktopSelectionTest, ADragDoubleAndTripleClickAndShiftClickSelect) {
    // share the article is 17 bytes: the spans bytes 6 to 9 and article spans 10 to 17.
    events.type("share the article");
    pause(0);
    struct Case {
        const char* what;
        std::function<void()> gesture;
        ui::TextRange selection;
    };
    // Traced: a double-click inside article takes {10, 7}, and a double-click inside the, held and
    // dragged into article, takes both words whole, {6, 11}. A Shift+click at 13 from a caret at 6
    // gives {6, 7}, and a Shift+click at 2 then keeps 6 as the fixed end, {2, 4}.
    const std::vector<Case> cases{
        {"a drag selects from where it came down to the pointer",
         [&] { drag(boundary(6), boundary(9)); },
         {6, 3}},
        {"and leftwards", [&] { drag(boundary(17), boundary(10)); }, {10, 7}},
        {"a click is a caret", [&] { events.click(boundary(2)); }, {2, 0}},
        {"a double-click takes the word under it",
         [&] {
             events.click(middleOf(12, 13));
             events.click(middleOf(12, 13));
         },
         {10, 7}},
        {"two clicks half a second apart are two clicks",
         [&] {
             // Once kInterval has passed, the second click is a plain click and leaves a caret at
             // 8.
             events.click(middleOf(7, 8));
             pause(ui::TapSeries::kInterval + 0.1);
             events.click(middleOf(7, 8));
         },
         {8, 0}},
        {"a double-click held and dragged grows by words",
         [&] {
             events.click(middleOf(7, 8));
             drag(middleOf(7, 8), middleOf(12, 13));
         },
         {6, 11}},
        {"a triple-click takes the line",
         [&] {
             for (int i = 0; i < 3; ++i) events.click(middleOf(7, 8));
         },
         {0, 17}},
        {"Shift+click grows from where the caret was",
         [&] {
             events.click(boundary(6));
             settleHand();
             shiftClick(boundary(13));
         },
         {6, 7}},
        {"and again past the fixed end, which stays", [&] { shiftClick(boundary(2)); }, {2, 4}},
    };
    for (const Case& c : cases) {
        // Waiting a second before each gesture keeps its first click from joining the previous
        // case's clicks.
        settleHand();
        c.gesture();
        pause(0);
        EXPECT_EQ(field->selectedRange(), c.selection) << c.what;
    }

    // The selection draws as the keyboard's does; typing replaces it.
    events.key(SDLK_HOME);
    pause(0);
    settleHand();
    // Home cleared the last case's selection, so this drag selects the, bytes 6 to 9, from a
    // caret.
    drag(boundary(6), boundary(9));
    pause(0);
    const gfx::Image picture = ui::ViewRenderer::snapshot(window(), 2);
    const auto tint = testsupport::inkBounds(picture, isSelectionTint, shownFrame(field.get()));
    ASSERT_TRUE(tint.has_value());
    // The tint's edges lie within a point of boundaries 6 and 9, the ends of the drag.
    EXPECT_NEAR(tint->minX(), boundary(6).x, 1);
    EXPECT_NEAR(tint->maxX(), boundary(9).x, 1);
    EXPECT_TRUE(ui::writeScreenshot(window(), "desktop-mouse-selection"));
    events.type("a");
    pause(0);
    EXPECT_EQ(field->text(), "share a article");
}

TEST_F(DesktopSelectionTest, HeldPastTheFieldsEdgeADragScrollsTheTextAndSelectsOn) {
    // Twenty typed groups of ten digits make 200 bytes, far wider than the field.
    std::string digits;
    for (int i = 0; i < 20; ++i) {
        digits += "0123456789";
        events.type("0123456789");
    }
    events.key(SDLK_HOME);
    pause(0);
    settleHand();
    const gfx::Rect frame = shownFrame(field.get());
    events.press(boundary(1));
    // Pressed at boundary 1, the pointer goes 30 points past the field's right edge and stays
    // there.
    events.moveTo({frame.maxX() + 30, frame.midY()});
    pause(0);
    const size_t reached = field->selectedRange().length;
    EXPECT_EQ(field->selectedRange().location, 1u);
    EXPECT_LT(reached, digits.size() - 1) << "the pointer alone reaches what lies by the edge";
    // No event is queued while the pointer is held outside, so any growth comes from the time held
    // and not from motion.
    pause(0.5);
    EXPECT_GT(field->selectedRange().length, reached) << "held there, the selection goes on";
    EXPECT_LT(field->textOriginX(), field->textRect().minX()) << "and the text scrolls with it";
    // Ten seconds are enough to reach the end: {1, 199}, anchored at 1.
    pause(10);
    EXPECT_EQ(field->selectedRange(), (ui::TextRange{1, digits.size() - 1})) << "to the end";
    // Past the left edge the anchor at 1 stays put and the selection runs to 0, giving {0, 1}.
    events.moveTo({frame.minX() - 30, frame.midY()});
    pause(10);
    EXPECT_EQ(field->selectedRange(), (ui::TextRange{0, 1})) << "back past the other edge, to the start";
    EXPECT_EQ(field->textOriginX(), field->textRect().minX());
    events.release({frame.minX() - 30, frame.midY()});
    pause(1);
    EXPECT_EQ(field->selectedRange(), (ui::TextRange{0, 1})) << "it stops with the button up";
}

TEST_F(DesktopSelectionTest, ADragAcrossAFieldNotYetFocusedFocusesItAndSelects) {
    auto other = ui::TextField::make({20, 200, 300, 40});
    other->setText("second field");
    window().addSubview(other);
    pause(0);
    settleHand();
    const gfx::Rect frame = shownFrame(other.get());
    const double x0 = frame.minX() + other->textOriginX();
    // From boundary 7 to boundary 12 of second field is the word field, {7, 5}.
    drag({x0 + other->shownWidthTo(7), frame.midY()}, {x0 + other->shownWidthTo(12), frame.midY()});
    pause(0);
    EXPECT_TRUE(other->isFirstResponder());
    EXPECT_EQ(other->selectedRange(), (ui::TextRange{7, 5}));
}

TEST_F(DesktopSelectionTest, NothingIsCopiedOutOfASecureFieldTheMouseSelected) {
    ui::Pasteboard::general().setClipboard(std::make_shared<host::SDLClipboard>());
    SDL_SetClipboardText("before");
    // Secure entry hides the text; secret word is 11 bytes.
    field->setSecureTextEntry(true);
    events.type("secret word");
    pause(0);
    settleHand();
    events.click(middleOf(2, 3));
    events.click(middleOf(2, 3));
    pause(0);
    EXPECT_EQ(field->selectedRange(), (ui::TextRange{0, 11})) << "its words do not show: a word is all of it";
    // Copy and cut both leave the clipboard and the text as they were.
    events.key(SDLK_c, KMOD_LCTRL);
    events.key(SDLK_x, KMOD_LCTRL);
    settleHand();
    // A second selection made by dragging, bytes 0 to 6, covers secret, and copying it must also
    // leave the clipboard holding before.
    drag({boundary(0).x + 1, boundary(0).y}, boundary(6));  // just inside the field's edge
    events.key(SDLK_c, KMOD_LCTRL);
    pause(0);
    EXPECT_EQ(field->text(), "secret word");
    char* held = SDL_GetClipboardText();
    EXPECT_STREQ(held, "before");
    SDL_free(held);
    events.type("new");
    pause(0);
    EXPECT_EQ(field->text(), "new word") << "typing replaces what was selected";
    ui::Pasteboard::general().setClipboard(nullptr);
}

}  // namespace
