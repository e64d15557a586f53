// The desktop window's mouse, wheel and keyboard, through the host's own event path: SDL's dummy video
// driver queues synthetic events as a window would get them, and the host's router takes them.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "accounts/LoginVC.h"
#include "accounts/MUser.h"
#include "accounts/RegisterVC.h"
#include "articles/screens/BYListBar.h"
#include "articles/screens/HomeMenuView.h"
#include "platform/host/DesktopServices.h"
#include "platform/host/EventRouter.h"
#include "platform/ui/BarItemView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "proto/User.pb.h"
#include "shell/WelcomeVC.h"
#include "tests/accounts/LoginFlowFixture.h"
#include "tests/app/DesktopEvents.h"
#include "tests/widgets/PopupWindowFixture.h"

namespace {

using testsupport::DesktopEvents;
using tvk::HomeMenuView;
using tvk::MXMenuItem;

// --- The channel editor and picker columns

class DesktopPointerTest : public testsupport::PopupWindowFixture {
  protected:
    void SetUp() override {
        PopupWindowFixture::SetUp();
        ASSERT_TRUE(events.ready()) << SDL_GetError();
    }
    // What a person's hand does between two events; the host lays the window out for each frame.
    void pause(double seconds) {
        events.deliver();
        runFor(seconds);
        window().layoutIfNeeded();
    }
    DesktopEvents events;
};

TEST_F(DesktopPointerTest, AHeldButtonThenADragReordersAChannelTile) {
    auto selected = std::make_shared<HomeMenuView::Names>(HomeMenuView::Names{"热门", "科技", "财经", "娱乐"});
    auto unselected = std::make_shared<HomeMenuView::Names>(HomeMenuView::Names{"体育"});
    auto menu = HomeMenuView::make({0, 20, 375, 598});
    menu->setActive(false);
    menu->setSelectedTops(selected, unselected);
    window().addSubview(menu);
    runFor(1);
    events.click(driver().centerOf(menu->arrow().get()));
    pause(1);
    ASSERT_TRUE(menu->isActive()) << "the editor opened";
    auto& grid = *menu->selectedContainView();
    auto tile = [&](const std::string& title) -> MXMenuItem& {
        for (auto& item : grid.items()) {
            if (item->currentTitle() == title) return *item;
        }
        throw std::runtime_error(title);
    };

    // Held still on "娱乐": a long press puts the grid in edit mode; still held, the tile follows the
    // pointer over "财经" and takes its place.
    auto drag = [&](gfx::Point from, gfx::Point to, double hold) {
        events.press(from);
        pause(hold);
        for (int step = 1; step <= 10; ++step) {
            events.moveTo({from.x + (to.x - from.x) * step / 10, from.y + (to.y - from.y) * step / 10});
            pause(0.016);
        }
        events.release(to);
        pause(1);
    };
    const gfx::Point second = driver().centerOf(&tile("科技"));
    const gfx::Point third = driver().centerOf(&tile("财经"));
    const gfx::Point fourth = driver().centerOf(&tile("娱乐"));
    drag(fourth, third, 0.8);
    EXPECT_TRUE(grid.activeItems()) << "a held button is a long press";
    EXPECT_EQ(*selected, (HomeMenuView::Names{"热门", "科技", "娱乐", "财经"}));

    // In edit mode a plain drag moves a tile too.
    drag(third, second, 0);
    EXPECT_EQ(*selected, (HomeMenuView::Names{"热门", "娱乐", "科技", "财经"}));
}

// Three columns of ten rows; the delegate hears the member's turns.
class Columns : public ui::PickerViewDataSource, public ui::PickerViewDelegate {
  public:
    int numberOfComponentsInPickerView(ui::PickerView&) override { return 3; }
    int numberOfRowsInComponent(ui::PickerView&, int) override { return 10; }
    std::string titleForRow(ui::PickerView&, int row, int) override { return std::to_string(row); }
    void didSelectRow(ui::PickerView&, int row, int component) override { turns.emplace_back(component, row); }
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
    const gfx::Point middleColumn{187.5, 400 + ui::PickerView::kHeight / 2};

    struct Turn {
        float notches;
        int row;
    };
    // Toward the person moves down the rows; half notches add up; the ends hold.
    for (const Turn& turn : std::vector<Turn>{{-2, 2}, {1, 1}, {-0.5f, 1}, {-0.5f, 2}, {5, 0}, {-30, 9}}) {
        events.wheel(middleColumn, turn.notches);
        events.deliver();
        EXPECT_EQ(picker->selectedRowInComponent(1), turn.row) << turn.notches;
    }
    EXPECT_EQ(picker->selectedRowInComponent(0), 0) << "other columns stay";
    EXPECT_EQ(columns->turns.front(), std::make_pair(1, 2)) << "the delegate hears a member's turn";

    events.wheel({100, 100}, -3);
    events.deliver();
    EXPECT_GT(list->contentOffset().y, 0) << "the wheel still scrolls a list";
}

// Two buttons side by side, as the home header's are, and a list above them.
TEST_F(DesktopPointerTest, AfterTheWindowIsResizedEveryEventLandsWhereThePictureShowsIt) {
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
    for (const Resize& r : {Resize{"taller: the picture fills the width", 750, 1434, 2, {0, 50}},
                            Resize{"wider: the picture keeps its proportions", 1000, 667, 1, {312, 0}},
                            Resize{"back to a plain double size", 750, 1334, 2, {0, 0}}}) {
        SCOPED_TRACE(r.what);
        events.resize(r.width, r.height, r.scale, r.origin);
        left.count = right.count = 0;
        events.click(driver().centerOf(ranking.get()));
        pause(0.1);
        EXPECT_EQ(right.count, 1) << "the button clicked";
        EXPECT_EQ(left.count, 0);

        list->setContentOffset({0, 0});
        events.wheel({187, 60}, -1);
        pause(0);
        EXPECT_EQ(list->contentOffset().y, ui::ScrollView::kWheelStep) << "the wheel over the list";

        // A drag held still before its release moves the list by the pointer's way, in points.
        list->setContentOffset({0, 0});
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
    pause(1);
    EXPECT_EQ(intro.currentPageIndex(), 1u);
    EXPECT_EQ(intro.pageControl().currentPage(), 1) << "the dots follow";
    EXPECT_TRUE(driver().findByText(tvk::WelcomeVC::kStartTitle) == nullptr);

    events.key(SDLK_RIGHT);
    pause(1);
    EXPECT_EQ(intro.currentPageIndex(), 2u);
    EXPECT_EQ(pages.contentOffset().x, 2 * width);
    auto* start = driver().findByText(tvk::WelcomeVC::kStartTitle);
    ASSERT_NE(start, nullptr) << "the last page shows its button";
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
    auto bar = tvk::BYListBar::make({0, 20, 375 - tvk::BYListBar::kArrowRoom, tvk::BYListBar::kHeight});
    bar->setItemNames({"推荐", "热门", "科技", "财经", "娱乐", "体育", "健康", "美食", "情感", "汽车"});
    window().addSubview(bar);
    runFor(0);
    const ui::Button* last = bar->btnLists().back().get();
    auto shown = [&] { return last->frame().maxX() <= bar->contentOffset().x + bar->bounds().width() + 0.5; };
    ASSERT_FALSE(shown()) << "汽车 starts past the edge";

    events.wheel(driver().centerOf(bar.get()), -1);
    pause(0);
    EXPECT_EQ(bar->contentOffset().x, ui::ScrollView::kWheelStep) << "the vertical wheel moves it sideways";
    events.wheel(driver().centerOf(bar.get()), -20);
    pause(0);
    EXPECT_TRUE(shown()) << "汽车 comes into view";
    events.wheel(driver().centerOf(bar.get()), 0, -40);
    pause(0);
    EXPECT_EQ(bar->contentOffset().x, 0) << "the sideways wheel, leftwards, back to the start";
}

// --- Forms: Return, Tab, the clipboard and the back arrow

class DesktopFormTest : public testsupport::LoginFlowFixture {
  protected:
    void SetUp() override {
        LoginFlowFixture::SetUp();
        ASSERT_TRUE(events.ready()) << SDL_GetError();
    }
    std::shared_ptr<tvk::LoginVC> login() const { return topAs<tvk::LoginVC>(); }
    void deliver() {
        events.deliver();
        runFor(0);
    }
    DesktopEvents events;
};

TEST_F(DesktopFormTest, ReturnLogsInOnceTheButtonIsEnabledAndMovesOnBefore) {
    server.answer("user/login", testsupport::loginReply(42, "token-42"));
    openFlow();
    ASSERT_TRUE(login());
    auto* phone = login()->phoneField();
    auto* password = login()->passwordField();
    events.click(driver().centerOf(phone));
    deliver();
    ASSERT_TRUE(phone->isFirstResponder());
    if (!phone->text().empty()) {
        events.key(SDLK_a, KMOD_LCTRL);
        events.key(SDLK_BACKSPACE);
    }
    events.type("13800138000");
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

    events.key(SDLK_RETURN);
    deliver();
    waitUntil([] { return tvk::MUser::currentUser() != nullptr; });
    const auto sent = server.requestMessages<PBUserLoginParams>("user/login");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].username(), "13800138000");
    EXPECT_EQ(sent[0].password(), "tovika123");
}

TEST_F(DesktopFormTest, TheClipboardShortcutsWorkOnTheDesktopsClipboard) {
    ui::Pasteboard::general().setClipboard(std::make_shared<host::SDLClipboard>());
    openFlow();
    ASSERT_TRUE(login());
    auto* phone = login()->phoneField();
    auto* password = login()->passwordField();

    SDL_SetClipboardText("13900139000");
    events.click(driver().centerOf(phone));
    events.key(SDLK_a, KMOD_LCTRL);
    events.key(SDLK_v, KMOD_LCTRL);
    deliver();
    EXPECT_EQ(phone->text(), "13900139000") << "Ctrl+V pastes over the selection";

    events.key(SDLK_a, KMOD_LCTRL);
    events.key(SDLK_x, KMOD_LCTRL);
    deliver();
    EXPECT_EQ(phone->text(), "");
    EXPECT_EQ(ui::Pasteboard::general().string(), std::optional<std::string>("13900139000"));

    events.click(driver().centerOf(password));
    events.type("secret");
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
    const gfx::Point left = arrow->convertPointToView({0, arrow->bounds().midY()}, nullptr);
    events.click({left.x + 30, left.y});
    deliver();
    settle();
    EXPECT_TRUE(login()) << "back on the login screen";
}

}  // namespace
