// The desktop window's mouse, wheel and keyboard, through the host's own event path: SDL's dummy video
// driver queues synthetic events as a window would get them, and the host's router takes them.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "accounts/LoginVC.h"
#include "accounts/MUser.h"
#include "accounts/RegisterVC.h"
#include "articles/screens/HomeMenuView.h"
#include "platform/host/DesktopServices.h"
#include "platform/host/EventRouter.h"
#include "platform/ui/BarItemView.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "proto/User.pb.h"
#include "tests/accounts/LoginFlowFixture.h"
#include "tests/widgets/PopupWindowFixture.h"

namespace {

using tvk::HomeMenuView;
using tvk::MXMenuItem;

// Synthetic events of a window drawn at 1.5 pixels per point, delivered as the host's loop does.
class DesktopEvents {
  public:
    static constexpr double kScale = 1.5;

    DesktopEvents() {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        initialised_ = SDL_Init(SDL_INIT_VIDEO) == 0;
    }
    ~DesktopEvents() {
        if (initialised_) SDL_Quit();
    }
    bool ready() const { return initialised_; }

    void press(gfx::Point at) { button(SDL_MOUSEBUTTONDOWN, at); }
    void release(gfx::Point at) { button(SDL_MOUSEBUTTONUP, at); }
    void moveTo(gfx::Point at) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = pixel(at.x);
        e.motion.y = pixel(at.y);
        push(e);
    }
    void click(gfx::Point at) {
        press(at);
        release(at);
    }
    // Positive: away from the person.
    void wheel(gfx::Point at, float notches) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = static_cast<Sint32>(notches);
        e.wheel.preciseY = notches;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        e.wheel.mouseX = pixel(at.x);
        e.wheel.mouseY = pixel(at.y);
        push(e);
    }
    void key(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = key;
        e.key.keysym.mod = modifiers;
        push(e);
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        push(e);
    }
    void type(const std::string& text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, text.c_str(), sizeof(e.text.text));
        push(e);
    }

    // Hands every queued event to the router, as the host does between frames.
    void deliver() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) router_.handle(e);
    }

  private:
    static int pixel(double points) { return static_cast<int>(std::lround(points * kScale)); }
    void button(Uint32 type, gfx::Point at) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = pixel(at.x);
        e.button.y = pixel(at.y);
        push(e);
    }
    static void push(SDL_Event& e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

    bool initialised_ = false;
    host::EventRouter router_{kScale};
};

// --- The channel editor and picker columns

class DesktopPointerTest : public testsupport::PopupWindowFixture {
  protected:
    void SetUp() override {
        PopupWindowFixture::SetUp();
        ASSERT_TRUE(events.ready()) << SDL_GetError();
    }
    // What a person's hand does between two events.
    void pause(double seconds) {
        events.deliver();
        runFor(seconds);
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
