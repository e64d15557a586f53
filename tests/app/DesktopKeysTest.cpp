// The desktop's keys and clicks on what screens show, through the host's event path: the caret goes
// where the person puts it, Escape closes what a cancel closes, and the page and arrow keys scroll.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "accounts/AreaPickView.h"
#include "accounts/AvatarVC.h"
#include "accounts/LoginVC.h"
#include "accounts/MUserStatic.h"
#include "accounts/RegisterVC.h"
#include "articles/screens/ArticleDetailVC.h"
#include "articles/screens/ArticlePageScripts.h"
#include "articles/screens/BYHomeVC.h"
#include "earnings/CashVC.h"
#include "earnings/HongBaoPlugin.h"
#include "earnings/MMoney.h"
#include "earnings/UserCashParts.h"
#include "earnings/UserCashTypeView.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "proto/Income.pb.h"
#include "shell/MShare.h"
#include "shell/ShareView.h"
#include "shopping/screens/AddBuyerView.h"
#include "shopping/screens/BuyerSelectView.h"
#include "tests/accounts/LoginFlowFixture.h"
#include "tests/app/DesktopEvents.h"
#include "tests/articles/screens/ArticleScreenFixture.h"
#include "widgets/ActionSheetPicker.h"
#include "widgets/BlockAlerts.h"
#include "widgets/FormReturn.h"
#include "widgets/MXAlertView.h"
#include "widgets/MXPopover.h"

namespace tvk {
namespace {

using testsupport::DesktopEvents;
using testsupport::envelopeWith;

// Reads the view tree, not a flag: the popover singleton's container view is counted as showing
// only while it has a superview, so a card taken off by any path, whether its own block, Escape or
// a dismiss, reads false once the closing has run.
bool popupShowing() { return MXPopover::instance()->containView()->superview() != nullptr; }

// A window with a root screen over the test server, and a person at the desktop's mouse and keyboard.
class DesktopKeysTest : public testsupport::LoginFlowFixture {
  protected:
    // The base fixture runs first; then the synthetic event source must be ready, and on failure
    // SDL's last error goes into the message. An ASSERT in SetUp stops the test before its body
    // runs.
    void SetUp() override {
        LoginFlowFixture::SetUp();
        ASSERT_TRUE(events.ready()) << SDL_GetError();
    }
    // Queued synthetic events go through the host's event path first, and only then does the loop
    // run for `seconds`, so what a check reads afterwards reflects both the events and what they
    // started within that time.
    void deliver(double seconds = 0) {
        events.deliver();
        runFor(seconds);
    }
    // A null view fails here instead of sending a click to some other point. Under googletest a
    // fatal assertion in a helper returns from the helper only, so the test body goes on after it.
    void clickOn(const ui::View* view) {
        ASSERT_NE(view, nullptr);
        events.click(driver().centerOf(view));
        deliver();
    }
    // One second by default, so the closing animation of whatever Escape cancels has finished
    // before the next check.
    void escape(double seconds = 1) { press(SDLK_ESCAPE, KMOD_NONE, seconds); }
    // A single press with optional modifiers. Callers pass 0 or 0.15 seconds where the check must
    // come before a transition or an answer completes.
    void press(SDL_Keycode key, Uint16 modifiers = KMOD_NONE, double seconds = 1) {
        events.key(key, modifiers);
        deliver(seconds);
    }
    // The raw pointer of the first responder, compared against the fields' raw pointers; nullptr
    // means no caret anywhere.
    static ui::Responder* focused() { return ui::Responder::firstResponder().get(); }
    // Held for `seconds`, the key comes again as the desktop's repeats: after a pause, many a second.
    void hold(SDL_Keycode key, double seconds) {
        // Half a second before repeats start, then thirty repeats a second, the pace the tests
        // take for a desktop's key repeat.
        constexpr double kRepeatDelay = 0.5, kRepeatEvery = 1.0 / 30;
        events.keyDown(key);
        deliver(kRepeatDelay);
        // Worked example: for 2 seconds, `held` starts at 0.5 and steps by 1/30 while under 2,
        // which gives about 45 repeat events after the first press.
        for (double held = kRepeatDelay; held < seconds; held += kRepeatEvery) {
            // The trailing true marks each event after the first as a repeat, which is how the
            // tests tell a held key from separate presses.
            events.keyDown(key, KMOD_NONE, true);
            deliver(kRepeatEvery);
        }
        // A single key-up ends the hold, and the final deliver lets whatever the press started
        // settle.
        events.keyUp(key);
        deliver();
    }
    // The withdrawal form of a logged-in member with enough for any amount, laid out.
    std::shared_ptr<CashVC> openWithdrawalForm() {
        // The member is logged in with uid 42 and a balance of 500 before the screen exists, so
        // the form opens as a logged-in member's form.
        PBUser member;
        member.set_uid(42);
        member.set_balance(500);
        testsupport::logIn(member, "token-42");
        // The records call is answered with code 1 and an empty message and body before the screen
        // asks, so its load completes during the following second.
        server.answer("income/getCashRecords", envelopeWith(1, "", ""));
        auto cash = presentInStack(std::make_shared<CashVC>());
        runFor(1);
        // Forces the table to build its rows now, so cellForRowAtIndexPath returns cells to tests
        // that read fields straight after this returns.
        cash->userCashView()->tableView()->layoutIfNeeded();
        return cash;
    }

    // One event source per test; its readiness is checked in SetUp before any test uses it.
    DesktopEvents events;
};

// --- The caret goes where the person puts it

TEST_F(DesktopKeysTest, TheLoginScreenShowsNoCaretAndAWrongPasswordIsRetypedAtOnce) {
    // With the phone number cached, the phone field starts filled, and the login button needs only
    // a password.
    MUserStatic::instance()->cacheUserLoginAccount("13800138000");
    // The login answer is code -3 with a message, and the test waits until that message shows in
    // the hub.
    server.answer("user/login", envelopeWith(-3, "密码错误"));
    openFlow();
    auto login = topAs<LoginVC>();
    ASSERT_TRUE(login);
    ui::TextField* password = login->passwordField();
    // Typing before any click has to reach no field, because nothing took the caret when the
    // screen appeared.
    events.type("x");
    deliver();
    EXPECT_EQ(focused(), nullptr) << "no field takes the caret by itself";
    EXPECT_EQ(password->text(), "");
    EXPECT_EQ(login->phoneField()->text(), "13800138000");

    clickOn(password);
    events.type("wrong");
    deliver();
    // A click on the login button, not Return, so the test shows what a button click does to the
    // caret.
    clickOn(login->loginButton());
    waitUntil([] { return hubText() == "密码错误"; });
    EXPECT_EQ(focused(), password) << "a click on a button leaves the caret in its field, as a tap does";
    // Backspace removes the last g of "wrong", leaving "wron", and "ng!" then gives "wronng!",
    // which proves the caret stayed at the end of the field's text.
    events.key(SDLK_BACKSPACE);
    events.type("ng!");
    deliver();
    EXPECT_EQ(password->text(), "wronng!");
}

TEST_F(DesktopKeysTest, AFailedWithdrawalLeavesTheCaretWhereItWas) {
    auto cash = openWithdrawalForm();
    UserCashView& form = *cash->userCashView();
    // Reads a field in section 0 by row. When the row is not a UserCashCell, or is not built, the
    // lambda gives nullptr, so a check compares against null instead of dereferencing it.
    auto field = [&](int row) {
        auto cell =
            std::dynamic_pointer_cast<UserCashCell>(form.tableView()->cellForRowAtIndexPath({0, row}));
        return cell ? cell->textField() : nullptr;
    };
    EXPECT_EQ(focused(), nullptr) << "the form shows no caret";

    // Submitting the empty form must be refused with the amount message while no field holds the
    // caret.
    clickOn(form.footer()->doneButton());
    waitUntil([] { return hubText() == "请输入提现金额"; });
    EXPECT_EQ(focused(), nullptr) << "refused with no field focused: no caret either";
    // The message has to be gone first; otherwise the next waitUntil would match the message still
    // shown from this refusal.
    waitForMessageToGo();

    // Row 1 is the name field, as the alipayname check at the end shows.
    clickOn(field(1));
    events.type("张三");
    deliver();
    clickOn(form.footer()->doneButton());
    waitUntil([] { return hubText() == "请输入提现金额"; });
    EXPECT_EQ(focused(), field(1)) << "the click on the button left the caret in the name";
    // One more character appended to "张三" makes "张三丰", which proves the refused submit kept the
    // text and the caret in the same field.
    events.type("丰");
    deliver();
    EXPECT_EQ(form.applyCashParams().alipayname(), "张三丰");
}

TEST_F(DesktopKeysTest, TheWeiboAndAddBuyerCardsTakeTypingOnceTheirFieldIsClicked) {
    // Counts the card's done-block calls, and is reset for each card.
    int sent = 0;
    struct Card {
        const char* name;
        // Shows the card, sets its done block, and returns its field.
        std::function<ui::TextField*()> show;
    };
    const Card cards[] = {
        {"Weibo",
         [&] {
             auto card = ShareView::instanceAndShowShareView();
             card->doneblock = [&](ShareView&) { ++sent; };
             return card->textField();
         }},
        {"add buyer",
         [&] {
             auto card = AddBuyerView::showAddBuyerView();
             card->doneblock = [&](AddBuyerView&) { ++sent; };
             return card->textField();
         }},
    };
    // The same steps run for each card; SCOPED_TRACE puts the card's name on any failure.
    for (const Card& card : cards) {
        SCOPED_TRACE(card.name);
        sent = 0;
        ui::TextField* text = card.show();
        // The card has to finish appearing, so typing that goes nowhere is down to focus and not
        // to the animation.
        settle();
        events.type("好文");
        deliver();
        EXPECT_EQ(focused(), nullptr) << "shown, the card leaves its field to the member";
        EXPECT_EQ(text->text(), "");
        clickOn(text);
        events.type("好文");
        // The key follows the typed text in the same delivery, so Return comes after the text
        // reached the field.
        events.key(SDLK_RETURN);
        deliver();
        EXPECT_EQ(text->text(), "好文");
        EXPECT_EQ(sent, 1) << "Return on the field is the card's main button";
        // The card is taken down and settled, so the next card is shown on an empty window.
        MXPopover::dismiss();
        settle();
    }
}

// A screen that sets its fields' own delegate callbacks keeps them beside Return.
TEST_F(DesktopKeysTest, ReturnOnAFormLeavesTheFieldsOwnCallbacksInPlace) {
    // A plain form added to the window: two fields and a button, with no screen of its own.
    auto first = ui::TextField::make({20, 120, 300, 40});
    auto second = ui::TextField::make({20, 180, 300, 40});
    auto button = ui::Button::make({20, 240, 300, 44});
    for (const auto& view : std::vector<std::shared_ptr<ui::View>>{first, second, button})
        window().addSubview(view);
    int began = 0, asked = 0, pressed = 0;
    // A target with a member function, because addTarget takes an object and a member pointer; it
    // counts through a pointer into the test's `pressed`.
    struct Press {
        int* count;
        void tapped() { ++*count; }
    } press{&pressed};
    button->addTarget(&press, &Press::tapped, ui::ControlEventTouchUpInside);
    first->didBeginEditing = [&](ui::TextField&) { ++began; };
    // Counts every time it is asked and always allows Return, since `asked` is above 0 after the
    // increment.
    first->shouldReturn = [&](ui::TextField&) { return ++asked > 0; };
    // The second field always refuses Return.
    second->shouldReturn = [](ui::TextField&) { return false; };
    // FormReturn is given the fields in order and the button that Return on the last field stands
    // for.
    FormReturn form;
    form.setFields({first, second}, button);

    clickOn(first.get());
    EXPECT_EQ(began, 1);
    // The field's own delegate sees Return first, and then Return moves the caret to the next
    // field.
    events.key(SDLK_RETURN);
    deliver();
    EXPECT_EQ(asked, 1) << "the field's delegate is asked first";
    EXPECT_TRUE(second->isFirstResponder()) << "then Return goes on";
    // The refusing delegate on the last field stops Return here, before the button.
    events.key(SDLK_RETURN);
    deliver();
    EXPECT_EQ(pressed, 0) << "a delegate that refuses Return keeps the button unpressed";
    // With the delegate cleared, Return on the last field presses the button exactly once.
    second->shouldReturn = nullptr;
    events.key(SDLK_RETURN);
    deliver();
    EXPECT_EQ(pressed, 1);
}

// --- A key that stands for a tap is a tap

// Return on a form's last field is a tap on its main button: a second Return while the status overlay
// of the first is up reaches nothing, as a second click there does, and a held Return taps once.
struct Submit {
    // Picks the fill helper by string comparison in the test body.
    const char* form;
    // Used only in the test's printed name.
    const char* how;
    double heldFor;  // 0: two presses 150 ms apart
};

// googletest calls this to print a parameter in failure messages instead of dumping raw bytes.
void PrintTo(const Submit& submit, std::ostream* out) { *out << submit.form << ", " << submit.how; }

class DesktopReturnTest : public DesktopKeysTest, public ::testing::WithParamInterface<Submit> {
  protected:
    // The withdrawal form filled in with the keys, the caret in its last field; the call its button makes.
    const char* fillWithdrawal() {
        // The submit is answered with code 1 and a serialized balance of 470.
        PBUserBalance left;
        left.set_balance(470);
        server.answer("income/applyCash", envelopeWith(1, "", left.SerializeAsString()));
        auto cash = openWithdrawalForm();
        UserCashView& form = *cash->userCashView();
        // Lays the table out again on each call, because clicks and typing before it can change
        // which cells exist.
        auto cell = [&](int section, int row) {
            form.tableView()->layoutIfNeeded();
            return std::dynamic_pointer_cast<UserCashCell>(
                form.tableView()->cellForRowAtIndexPath({section, row}));
        };
        // The account field takes an address, and Return moves on to the name field, as the next
        // check requires.
        clickOn(cell(0, 0)->textField());
        events.type("a@example.com");
        deliver();
        press(SDLK_RETURN);
        EXPECT_EQ(focused(), cell(0, 1)->textField());
        events.type("张三");
        deliver();
        // The amount row in section 1 opens a picker, and Return on it picks its current row,
        // which the check reads as an amount of 30.
        clickOn(cell(1, 0)->button());
        settle();
        press(SDLK_RETURN);
        EXPECT_EQ(form.applyCashParams().money(), 30.0f);
        // The caret goes back into the name field, and the test's Return must submit from there.
        clickOn(cell(0, 1)->textField());
        // Returned so that the test counts requests by the path this form's button calls.
        return "income/applyCash";
    }
    // The login screen with a wrong password typed, the caret in it.
    const char* fillLogin() {
        // Same setup as the first login test: cached phone and an answer of code -3 with a
        // message.
        MUserStatic::instance()->cacheUserLoginAccount("13800138000");
        server.answer("user/login", envelopeWith(-3, "密码错误"));
        openFlow();
        auto login = topAs<LoginVC>();
        clickOn(login->passwordField());
        events.type("wrong");
        deliver();
        return "user/login";
    }
};

TEST_P(DesktopReturnTest, ReturnTwiceOrHeldOnTheLastFieldSubmitsOnce) {
    const Submit& submit = GetParam();
    const std::string form = submit.form;
    // The form name decides which helper fills the screen and which path to count.
    const char* path = form == "withdrawal" ? fillWithdrawal() : fillLogin();
    ASSERT_NE(focused(), nullptr);
    // Nothing may have been sent while filling, so the counts below are the presses' own.
    ASSERT_EQ(server.requestCount(path), 0u);

    if (submit.heldFor > 0) {
        hold(SDLK_RETURN, submit.heldFor);
    } else {
        // A second press 0.15 s after the first, while the first request is still unanswered.
        press(SDLK_RETURN, KMOD_NONE, 0.15);
        waitForRequests(path, 1);  // on its way, so a second call would not cancel it
        press(SDLK_RETURN, KMOD_NONE, 0);
    }
    // Answered: the spinner has made way for the answer's message (which may have gone already).
    waitUntil([&] {
        auto hub = HubHelper::visibleHub();
        return server.requestCount(path) > 0 && (!hub || hub->style() != HubStyle::Spinner);
    });
    // The predicate is never true, so this is a fixed 0.3 s wait.
    runUntil([] { return false; }, 0.3);  // any later call on its way arrives
    EXPECT_EQ(server.requestCount(path), 1u);

    // Once the message has gone, nothing covers the button any more, so one more Return must make
    // a second request.
    waitForMessageToGo();
    press(SDLK_RETURN);
    waitForRequests(path, 2);
    EXPECT_EQ(server.requestCount(path), 2u) << "once the message has gone, Return submits again";
}

// Four cases: each of the two forms, with Return pressed twice and with it held.
INSTANTIATE_TEST_SUITE_P(Forms, DesktopReturnTest,
                         ::testing::Values(Submit{"withdrawal", "twice 150 ms apart", 0},
                                           Submit{"withdrawal", "held 2 s", 2},
                                           Submit{"login", "twice 150 ms apart", 0},
                                           Submit{"login", "held 3 s", 3}),
                         [](const auto& info) {
                             // For example "login" and "held 3 s" give "login_held 3 s", which
                             // becomes "login_held_3_s".
                             std::string name = std::string(info.param.form) + "_" + info.param.how;
                             for (char& c : name) {
                                 // googletest accepts only letters, digits and underscores in
                                 // parameter names. The cast to unsigned char keeps isalnum
                                 // defined for bytes of non-ASCII text.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// --- Escape closes what a cancel would

TEST_F(DesktopKeysTest, EscapeTapsTheCancelOfTheTopmostAlertThenOfTheCardUnderIt) {
    int confirmed = 0;
    std::vector<int> answers;
    // A card with a confirm action goes under the alert shown next, and `confirmed` counts any run
    // of its action.
    MXAlertView::popupWithTitle("版本更新提示", "发现新版本", "立即更新", [&] { ++confirmed; });
    settle();
    // An alert whose cancel is "否" and whose other button is "是"; the block records the index it
    // answers with.
    showAlertViewWithBlock(*home_->view(), [&](int index) { answers.push_back(index); }, "提示",
                           "是否清除缓存?", "否", {"是"});
    settle();

    // The first Escape must reach only the alert in front, which answers 0, its cancel index.
    escape();
    EXPECT_EQ(answers, std::vector<int>{0}) << "the alert in front answers as its cancel button";
    EXPECT_EQ(ui::AlertView::topAlert(), nullptr);
    EXPECT_TRUE(popupShowing()) << "the card under it stays";
    escape();
    EXPECT_FALSE(popupShowing());
    EXPECT_EQ(confirmed, 0) << "the card's cancel runs no confirm action";

    // With nothing left to cancel, this Escape must leave `answers` at one entry.
    escape();
    EXPECT_EQ(answers.size(), 1u) << "with nothing to cancel, Escape does nothing";

    // Held, Escape taps once: its repeats leave alone the card the alert it cancelled lay over.
    MXAlertView::popupWithTitle("版本更新提示", "发现新版本", "立即更新", [&] { ++confirmed; });
    settle();
    showAlertViewWithBlock(*home_->view(), [&](int index) { answers.push_back(index); }, "提示",
                           "是否清除缓存?", "否", {"是"});
    settle();
    // A held Escape of 2 s makes about 45 repeats, yet the alert answers only once and the card
    // under it stays.
    hold(SDLK_ESCAPE, 2);
    EXPECT_EQ(answers, (std::vector<int>{0, 0}));
    EXPECT_EQ(ui::AlertView::topAlert(), nullptr);
    EXPECT_TRUE(popupShowing()) << "the card under the alert stays";
    escape();
    EXPECT_FALSE(popupShowing());
}

TEST_F(DesktopKeysTest, EscapeCancelsTheSheetsAndPickersThatHaveACancel) {
    ui::View& view = *home_->view();
    std::vector<int> answers;
    // The sheet's cancel is "取消" and its other button is "确定退出". The cancel comes last, so its
    // index is 1.
    showActionSheetWithBlock(view, [&](int index) { answers.push_back(index); }, "确定要退出当前账号", "取消",
                             "确定退出", {});
    settle();
    escape();
    EXPECT_EQ(answers, std::vector<int>{1}) << "the cancel button, last";
    EXPECT_EQ(ui::ActionSheet::topSheet(), nullptr);

    // The amount picker has no cancel: Escape leaves it up.
    int picked = 0;
    // The amount picker shows two rows and starts on row 0; `picked` counts its choices.
    auto amounts = ActionSheetPicker::show(view, "提现金额", {"30", "50"}, 0,
                                           [&](int, const std::string&) { ++picked; });
    settle();
    escape();
    EXPECT_EQ(ui::ActionSheet::topSheet(), amounts);
    EXPECT_EQ(picked, 0);
    // Tapping 完成 by name closes the picker, so the region picker after it starts with no sheet up.
    amounts->tapButton("完成");
    settle();

    int regions = 0;
    // `regions` counts choices, and Escape must leave it at 0.
    auto picker =
        AreaPickView::showWithTitle("所在地", 2, {}, [&](AreaPickView&, auto&, auto&) { ++regions; });
    settle();
    escape();
    EXPECT_EQ(picker->superview(), nullptr) << "the region picker's 取消";
    EXPECT_EQ(regions, 0);
}

TEST_F(DesktopKeysTest, EscapeClosesThePopupsAsATapOnTheirCancelDoes) {
    int chosen = 0;
    // `chosen` counts platform picks, which Escape must not make.
    MShare::openShareToobarWithTitle("分享到", [&](SharePlatform) { ++chosen; });
    settle();
    escape();
    EXPECT_FALSE(popupShowing()) << "the share picker";
    EXPECT_EQ(chosen, 0);

    // The Weibo card, with the member typing in it.
    int sent = 0;
    auto weibo = ShareView::instanceAndShowShareView();
    weibo->doneblock = [&](ShareView&) { ++sent; };
    settle();
    clickOn(weibo->textField());
    // The text is only queued here, and escape() delivers it together with Escape, so Escape
    // arrives while the member is typing.
    events.type("好文");
    escape();
    EXPECT_FALSE(popupShowing()) << "the Weibo card";
    EXPECT_EQ(focused(), nullptr) << "its cancel put the keyboard away";

    auto buyer = AddBuyerView::showAddBuyerView();
    buyer->doneblock = [&](AddBuyerView&) { ++sent; };
    settle();
    escape();
    EXPECT_FALSE(popupShowing()) << "the add-buyer card";

    // An empty list of buyer accounts, with a done block that would count a pick.
    auto accounts = BuyerSelectView::showBuyerSelectViewWithElements({});
    accounts->doneblock = [&](BuyerSelectView&, const PBBuyerAccount&) { ++sent; };
    settle();
    escape();
    EXPECT_FALSE(popupShowing()) << "the buyer account list";
    // One count covers all three cards, so 0 means none of them ran its done block.
    EXPECT_EQ(sent, 0);

    // The withdrawal type popup and the check-in card close by their close buttons.
    bool typeChosen = true;
    auto types = std::make_shared<UserCashTypeView>(window().bounds());
    types->setTypeItems(CashTypeItem::items());
    // The block itself takes the popover down, so the check after Escape depends on Escape having
    // tapped a button that calls it.
    types->buttonTouchedBlock = [&](UserCashTypeView&, std::optional<CashTypeItem>, bool isType) {
        typeChosen = isType;
        MXPopover::dismissWithType(MXAnimationTypeOutToBottom);
    };
    MXPopover::popView(types, MXAnimationTypeFromBottomToBottom);
    settle();
    escape();
    EXPECT_FALSE(popupShowing()) << "the withdrawal type popup";
    EXPECT_FALSE(typeChosen);
    // The check-in card, shown with no outcome and 1.5.
    HongBaoPlugin::showCheckInOutcome(std::nullopt, 1.5f);
    settle();
    escape();
    EXPECT_FALSE(popupShowing()) << "the check-in card";
}

TEST_F(DesktopKeysTest, EscapeTapsTheCancelOfTheLoginFlowTheShareSheetAndThePhotoLibrary) {
    openFlow();
    ASSERT_TRUE(topAs<LoginVC>());
    escape();
    // presented() back to nullptr means the whole login flow is closed.
    EXPECT_EQ(presented(), nullptr) << "the login flow's 取消";

    MShare::openActivityShareViewWithVC(*home_, "http://www.tovika.com/a/1", std::nullopt);
    settle();
    ASSERT_TRUE(std::dynamic_pointer_cast<ui::ActivityViewController>(presented()));
    escape();
    EXPECT_EQ(presented(), nullptr) << "the share sheet's 取消";

    // The library of a folder (here without pictures), and the empty one of a machine without any.
    for (const auto& folder : {std::optional(home() / "Pictures"), std::optional<std::filesystem::path>()}) {
        SCOPED_TRACE(folder ? "a folder" : "no folder");
        // The picker's photo folder is set before the avatar screen opens, so each pass shows its
        // own library.
        ui::ImagePickerController::setPhotoFolder(folder);
        auto avatar = presentInStack(std::make_shared<AvatarVC>());
        // The avatar screen's two taps open the photo library on top of the stack.
        tapText("更换头像");
        settle();
        tapText("从相册中选择");
        settle();
        ASSERT_TRUE(std::dynamic_pointer_cast<ui::ImagePickerController>(stack->presentedViewController()));
        escape();
        EXPECT_EQ(stack->presentedViewController(), nullptr) << "the photo library's 取消";
        // The stack itself must still be presented after Escape, so one Escape closed only the
        // library.
        EXPECT_EQ(presented(), stack) << "one Escape closes one thing";
        // Dismissed between passes, so each pass opens the avatar screen afresh.
        home_->dismissViewController(false);
        settle();
    }
}

TEST_F(DesktopKeysTest, EscapeClosesTheRegistrationTipsAsATapOutsideDoes) {
    openFlow();
    // The registration screen is reached from the login flow by the text of its link.
    clickOn(driver().findByText("注册账号"));
    settle();
    auto screen = topAs<RegisterVC>();
    ASSERT_TRUE(screen);
    // All three fields are filled, so done opens the popup rather than being refused.
    fill(screen->phoneField(), "13800138000");
    fill(screen->codeField(), "246810");
    fill(screen->passwordField(), "secret");
    // Counted before the loop, so neither way may start a social login.
    const size_t authorisations = social->logins.size();
    // The same steps run once per way of closing the popup, and the done button reopens it each
    // time.
    for (const char* way : {"a click outside", "Escape"}) {
        SCOPED_TRACE(way);
        clickOn(screen->doneButton());
        settle();
        ASSERT_TRUE(popupShowing());
        // `way` is a const char*, so it is compared as a std::string and not by pointer.
        if (way == std::string("Escape")) {
            escape();
        } else {
            // A click near the window's corner, as the trace names it, a click outside the popup.
            events.click({5, 5});
            deliver(1);
        }
        EXPECT_FALSE(popupShowing());
        EXPECT_EQ(topAs<RegisterVC>(), screen) << "the screen stays, with nothing chosen";
        EXPECT_EQ(server.requestCount("user/register"), 0u);
        EXPECT_EQ(social->logins.size(), authorisations);
    }
}

// The login offer's cancel button goes on to the login, and Escape takes it as the alert names it.
TEST_F(DesktopKeysTest, EscapeOnTheLoggedOutShareOfferTakesItsCancelButtonToTheLogin) {
    // A QQ share by a logged-out member brings up an alert before any sharing.
    MShare::shareTitle("标题", "简介", std::nullopt, "http://www.tovika.com/a/1", SharePlatformQQ, home_,
                       nullptr);
    settle();
    ASSERT_NE(ui::AlertView::topAlert(), nullptr);
    // Escape taps the alert's cancel, and that button leads on to the login screen, which the next
    // check expects on top.
    escape();
    EXPECT_EQ(ui::AlertView::topAlert(), nullptr);
    EXPECT_TRUE(topAs<LoginVC>()) << "马上登录";
}

// --- Keys for what a tap does

TEST_F(DesktopKeysTest, TheArrowsTurnTheAmountPickerAndReturnTapsItsDone) {
    auto cash = openWithdrawalForm();
    UserCashView& form = *cash->userCashView();
    ui::Button* amount = nullptr;
    // Finds the visible row whose button is not hidden; when more than one has one, the last such
    // row wins.
    for (const auto& cell : form.tableView()->visibleCells()) {
        auto* row = dynamic_cast<UserCashCell*>(cell.get());
        if (row && !row->button()->isHidden()) amount = row->button();
    }
    clickOn(amount);
    settle();
    auto sheet = ui::ActionSheet::topSheet();
    ASSERT_TRUE(sheet);
    // The sheet's accessory view must be a PickerView; dynamic_cast on a reference throws if it is
    // not.
    auto& picker = dynamic_cast<ui::PickerView&>(*sheet->accessoryView());
    // Starting from row 0: down, down, down gives 3, then up gives 2.
    for (SDL_Keycode key : {SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_UP}) press(key);
    EXPECT_EQ(picker.selectedRowInComponent(0), 2);
    // The picker has one column, so the sideways arrow changes nothing, and down goes from 2 to 3.
    press(SDLK_RIGHT);
    press(SDLK_DOWN);
    EXPECT_EQ(picker.selectedRowInComponent(0), 3) << "one column: the arrows sideways stay on it";
    // Up from 3 back to 2. Return taps 完成 with row 2, which the form reads as 100.
    press(SDLK_UP);
    press(SDLK_RETURN);
    EXPECT_EQ(ui::ActionSheet::topSheet(), nullptr);
    EXPECT_EQ(form.applyCashParams().money(), 100.0f) << "完成 took the row the keys turned to";
}

TEST_F(DesktopKeysTest, TheArrowsMoveBetweenTheRegionColumnsAndThePointerPicksOne) {
    std::vector<int> chosen;
    // A region picker shown with a province, a city and a district already chosen; `chosen` gets
    // the rows 完成 reports.
    auto region = AreaPickView::showWithTitle(
        "所在地", 3, {base::Value("广东省"), base::Value("深圳市"), base::Value("南山区")},
        [&](AreaPickView&, const std::vector<int>& rows, auto&) { chosen = rows; });
    settle();
    ui::PickerView& picker = *region->pickerView();
    auto rows = [&] {
        return std::vector<int>{picker.selectedRowInComponent(0), picker.selectedRowInComponent(1),
                                picker.selectedRowInComponent(2)};
    };
    // The rows the picker started on are recorded, and the steps are written relative to them.
    const int province = picker.selectedRowInComponent(0), city = picker.selectedRowInComponent(1);
    // The city must not be row 0, so a reset of that column to 0 cannot be mistaken for the
    // starting city.
    ASSERT_GT(city, 0);
    // A turned column resets the ones after it, as a finger's turn does.
    struct Step {
        SDL_Keycode key;
        std::vector<int> rows;
    };
    // The keys start on column 0. Right moves to column 1, and Down there turns the city and
    // resets the district to 0. Right at the last column stays on it. Left twice at column 0 stays
    // too, and Down then turns the province and resets both columns after it.
    const Step steps[] = {
        {SDLK_RIGHT, {province, city, rows()[2]}}, {SDLK_DOWN, {province, city + 1, 0}},
        {SDLK_RIGHT, {province, city + 1, 0}},     {SDLK_DOWN, {province, city + 1, 1}},
        {SDLK_RIGHT, {province, city + 1, 1}},     {SDLK_DOWN, {province, city + 1, 2}},
        {SDLK_LEFT, {province, city + 1, 2}},      {SDLK_UP, {province, city, 0}},
        {SDLK_LEFT, {province, city, 0}},          {SDLK_LEFT, {province, city, 0}},
        {SDLK_DOWN, {province + 1, 0, 0}},
    };
    for (const Step& step : steps) {
        press(step.key);
        EXPECT_EQ(rows(), step.rows) << "after " << SDL_GetKeyName(step.key);
    }
    // The column the pointer comes over is the one the keys turn; so is one the wheel turned.
    const gfx::Rect shown = picker.convertRectToView(picker.bounds(), nullptr);
    // The pointer over the middle column makes it the keys' column, so Down turns the city from 0
    // to 1.
    events.hover({shown.midX(), shown.midY()});
    press(SDLK_DOWN);
    EXPECT_EQ(rows(), (std::vector<int>{province + 1, 1, 0}));
    // One wheel step near the right edge turns the last column and makes it the keys' column. Down
    // then takes it on to 2.
    events.wheel({shown.maxX() - 20, shown.midY()}, -1);
    press(SDLK_DOWN);
    EXPECT_EQ(rows(), (std::vector<int>{province + 1, 1, 2}));

    press(SDLK_RETURN);
    EXPECT_EQ(chosen, (std::vector<int>{province + 1, 1, 2})) << "Return is 完成";
    EXPECT_EQ(region->superview(), nullptr);
}

TEST_F(DesktopKeysTest, ReturnTapsTheButtonOfAOneButtonAlertOnly) {
    std::vector<int> answers;
    // Two buttons, "否" and "是", with a block that records the answer.
    showAlertViewWithBlock(*home_->view(), [&](int index) { answers.push_back(index); }, "提示",
                           "是否清除缓存?", "否", {"是"});
    settle();
    press(SDLK_RETURN);
    EXPECT_TRUE(answers.empty()) << "two buttons: Return chooses neither";
    // Escape cancels that alert, and its cancel records 0. The `{0}` checked below comes from
    // this, since the one-button alert has no block.
    escape();

    auto unable = ui::AlertView::make("无法分享", "没有安装QQ，请安装QQ后再分享。", {}, "确定");
    unable->show();
    settle();
    press(SDLK_RETURN);
    EXPECT_EQ(ui::AlertView::topAlert(), nullptr) << "its one button";
    EXPECT_EQ(answers, std::vector<int>{0});

    // Held, Return taps once: its repeats leave alone the alert its own first press opened.
    std::shared_ptr<ui::AlertView> opened;
    // The alert's only button opens a new one-button alert from its block.
    showAlertViewWithMessage(*home_->view(), "分享到QQ", [&](int) {
        opened = ui::AlertView::make("无法分享", "没有安装QQ，请安装QQ后再分享。", {}, "确定");
        opened->show();
    });
    settle();
    // About 45 repeats follow the first press, and none of them may tap the alert that press
    // opened.
    hold(SDLK_RETURN, 2);
    ASSERT_TRUE(opened);
    EXPECT_EQ(ui::AlertView::topAlert(), opened) << "无法分享 stays up";
}

TEST_F(DesktopKeysTest, TabWithNoFieldFocusedPutsTheCaretInTheFirstField) {
    press(SDLK_TAB);
    EXPECT_EQ(focused(), nullptr) << "no field on the screen";
    openFlow();
    auto login = topAs<LoginVC>();
    ASSERT_TRUE(login);
    ASSERT_EQ(focused(), nullptr);
    press(SDLK_TAB);
    EXPECT_EQ(focused(), login->phoneField());
    press(SDLK_TAB);
    EXPECT_EQ(focused(), login->passwordField()) << "from a field, on to the next";
    // Ends editing, so no field holds the caret before Shift+Tab.
    window().endEditing(true);
    press(SDLK_TAB, KMOD_LSHIFT);
    EXPECT_EQ(focused(), login->passwordField()) << "Shift+Tab: the last field";
    // Held from the password field, Tab goes round to the phone field once, whatever the number of
    // repeats.
    hold(SDLK_TAB, 2);
    EXPECT_EQ(focused(), login->phoneField()) << "held, Tab moves on once";
}

// Return in a text view types a new line: held, it types one for each of the desktop's repeats.
TEST_F(DesktopKeysTest, ReturnHeldInATextViewTypesANewLineForEachRepeat) {
    // A bare text view added to the window.
    auto text = std::make_shared<ui::TextView>(gfx::Rect{20, 100, 300, 200});
    window().addSubview(text);
    clickOn(text.get());
    ASSERT_EQ(focused(), text.get());
    hold(SDLK_RETURN, 2);
    // About 45 repeats in 2 s. More than 10 newlines shows that the repeats typed lines, not the
    // press alone.
    EXPECT_GT(std::count(text->text().begin(), text->text().end(), '\n'), 10)
        << "one line for the press only";
    text->removeFromSuperview();
}

// A table puts each new cell beneath the ones before it; Tab still goes down the form as it reads.
TEST_F(DesktopKeysTest, TabFollowsTheWithdrawalFormFromTopToBottom) {
    auto cash = openWithdrawalForm();
    UserCashView& form = *cash->userCashView();
    // Reads a field by section and row; gives nullptr when the row is not a UserCashCell.
    auto field = [&](int section, int row) -> ui::TextField* {
        auto cell =
            std::dynamic_pointer_cast<UserCashCell>(form.tableView()->cellForRowAtIndexPath({section, row}));
        return cell ? cell->textField() : nullptr;
    };
    ui::TextField* const account = field(0, 0);
    ui::TextField* const name = field(0, 1);
    ui::TextField* const amount = field(1, 0);
    ASSERT_TRUE(account && name && amount);
    // The amount row's field takes the caret only when it can, as a tap on it would.
    std::vector<ui::Responder*> order{account, name};
    // The expected order always has account and name, and takes the amount only if it can be first
    // responder.
    if (amount->canBecomeFirstResponder()) order.push_back(amount);

    press(SDLK_TAB);
    EXPECT_EQ(focused(), account) << "支付宝帐号 first";
    for (size_t i = 1; i < order.size(); ++i) {
        press(SDLK_TAB);
        EXPECT_EQ(focused(), order[i]) << "Tab " << i + 1;
    }
    // One Tab past the last field goes back round to the account.
    press(SDLK_TAB);
    EXPECT_EQ(focused(), account) << "round at the end";
    press(SDLK_TAB, KMOD_LSHIFT);
    EXPECT_EQ(focused(), order.back()) << "Shift+Tab goes back";
    // With editing ended, Shift+Tab has no field to start from and goes to the last one.
    window().endEditing(true);
    press(SDLK_TAB, KMOD_LSHIFT);
    EXPECT_EQ(focused(), order.back()) << "Shift+Tab with none focused: the last field";

    clickOn(account);
    // Held Return on the account moves the caret to the name, and an empty hub text shows nothing
    // was submitted.
    hold(SDLK_RETURN, 2);
    EXPECT_EQ(focused(), name) << "held, Return moves on one field";
    EXPECT_EQ(hubText(), "") << "and goes no further, to the button";
}

// A table puts each new cell beneath the ones before it, so its fields lie in the reverse of their
// reading order: on a form of three rows Tab still goes down them as they read, and round.
TEST_F(DesktopKeysTest, TabFollowsAFormOfThreeTableRowsFromTopToBottom) {
    // Each time a row is asked for, a fresh field is made and replaces the stored one, so `fields`
    // holds the fields of the latest cells.
    struct Rows : ui::TableViewDataSource {
        // Three empty slots, one for each of the three rows.
        std::vector<std::shared_ptr<ui::TextField>> fields = std::vector<std::shared_ptr<ui::TextField>>(3);
        int numberOfRowsInSection(ui::TableView&, int) override { return 3; }
        std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&,
                                                                 const ui::IndexPath& at) override {
            auto cell = std::make_shared<ui::TableViewCell>();
            // at() throws for a row outside 0 to 2.
            fields.at(at.row) = ui::TextField::make({15, 0, 290, 44});
            cell->contentView()->addSubview(fields.at(at.row));
            return cell;
        }
    };
    auto rows = std::make_shared<Rows>();
    auto screen = std::make_shared<ui::ViewController>();
    auto table = ui::TableView::make(screen->view()->bounds());
    table->setDataSource(rows);
    screen->view()->addSubview(table);
    presentInStack(screen);
    table->layoutIfNeeded();
    // All three rows must have been built by the layout before their fields are used.
    ASSERT_TRUE(rows->fields[0] && rows->fields[1] && rows->fields[2]);
    const std::vector<ui::Responder*> order{rows->fields[0].get(), rows->fields[1].get(),
                                            rows->fields[2].get()};

    std::vector<ui::Responder*> visited;
    // Four Tabs from no focus: first, second, third, then round to the first.
    for (int i = 0; i < 4; ++i) {
        press(SDLK_TAB);
        visited.push_back(focused());
    }
    EXPECT_EQ(visited, (std::vector<ui::Responder*>{order[0], order[1], order[2], order[0]}));
    // From the first field, Shift+Tab goes back round to the third.
    press(SDLK_TAB, KMOD_LSHIFT);
    EXPECT_EQ(focused(), order[2]) << "Shift+Tab goes back round the start";
    press(SDLK_TAB, KMOD_LSHIFT);
    EXPECT_EQ(focused(), order[1]);
}

// As a click, a key pressed while a screen, card or sheet moves in reaches nothing, though part of what
// it would reach shows already; once it is in, the key works.
TEST_F(DesktopKeysTest, AKeyDuringATransitionReachesNothing) {
    // A whole form screen, with its fields, button, FormReturn and tap count kept in one object.
    struct Form {
        std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
        std::shared_ptr<ui::TextField> first = ui::TextField::make({20, 120, 300, 40});
        std::shared_ptr<ui::TextField> last = ui::TextField::make({20, 180, 300, 40});
        std::shared_ptr<ui::Button> button = ui::Button::make({20, 240, 300, 44});
        FormReturn keys;
        int pressed = 0;
        void tapped() { ++pressed; }
    };
    // The returned shared_ptr keeps the form alive while its button holds a raw pointer to it. An
    // empty screen is presented in a stack, and the form is then pushed with animation.
    auto pushForm = [&] {
        auto form = std::make_shared<Form>();
        for (const auto& view : std::vector<std::shared_ptr<ui::View>>{form->first, form->last, form->button})
            form->screen->view()->addSubview(view);
        form->button->addTarget(form.get(), &Form::tapped, ui::ControlEventTouchUpInside);
        form->keys.setFields({form->first, form->last}, form->button);
        presentInStack(std::make_shared<ui::ViewController>());
        stack->pushViewController(form->screen, true);
        return form;
    };
    // Each case names its key, starts a transition, and checks whether the key's effect happened.
    struct Case {
        const char* key;
        std::function<void()> start;  // starts the transition
        SDL_Keycode sym;
        std::function<bool()> reached;
    };
    std::shared_ptr<Form> form;
    std::shared_ptr<ui::ActionSheet> sheet;
    // Shared by all cases: the alert case raises `answered` to 1, so the sheet case after it
    // checks for 2.
    int picked = 0, answered = 0;
    const std::vector<Case> cases{
        {"Tab", [&] { form = pushForm(); }, SDLK_TAB, [&] { return focused() == form->first.get(); }},
        {"Return on the last field",
         [&] {
             form = pushForm();
             form->last->becomeFirstResponder();
         },
         SDLK_RETURN, [&] { return form->pressed == 1; }},
        {"Return on a picker's 完成",
         [&] {
             sheet = ActionSheetPicker::show(*home_->view(), "提现金额", {"30", "50"}, 0,
                                             [&](int, const std::string&) { ++picked; });
         },
         SDLK_RETURN, [&] { return picked == 1; }},
        {"Return on a one-button alert",
         [&] { showAlertViewWithMessage(*home_->view(), "网络不给力", [&](int) { ++answered; }); },
         SDLK_RETURN, [&] { return answered == 1; }},
        {"Escape on an action sheet",
         [&] {
             showActionSheetWithBlock(*home_->view(), [&](int) { ++answered; }, "确定要退出当前账号", "取消",
                                      "确定退出", {});
         },
         SDLK_ESCAPE, [&] { return answered == 2; }},
        {"Down on a picker",
         [&] {
             // Four amounts and no block; row 1 after Down is the effect looked for.
             sheet = ActionSheetPicker::show(*home_->view(), "提现金额", {"30", "50", "100", "200"}, 0, {});
         },
         SDLK_DOWN,
         [&] {
             return dynamic_cast<ui::PickerView&>(*sheet->accessoryView()).selectedRowInComponent(0) == 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        c.start();
        // 0.15 s into the transition, the key is pressed with no extra time, so the check comes
        // while it is still moving.
        runFor(0.15);
        press(c.sym, KMOD_NONE, 0);
        EXPECT_FALSE(c.reached()) << "pressed as it moves in";
        // Once the transition is over, the same key must have its effect.
        settle();
        press(c.sym, KMOD_NONE, 0);
        EXPECT_TRUE(c.reached()) << "pressed once it is in";
        // Cleanup between cases: end editing, dismiss a presented stack, and Escape any sheet that
        // was set.
        window().endEditing(true);
        if (stack) home_->dismissViewController(false);
        if (sheet) escape();
        settle();
    }
}

// While the status overlay of a submit is up, a key that stands for a tap reaches nothing it covers, as a
// click does; the caret is the keyboard's, as on the phone, where the overlay takes touches only: typing
// and Tab go on in the form.
TEST_F(DesktopKeysTest, UnderTheStatusOverlayATapKeyReachesNothingAndTabStillMovesTheCaret) {
    MUserStatic::instance()->cacheUserLoginAccount("13800138000");
    // The answer is held until releaseAll, so the spinner overlay stays up through the keys below.
    server.answer("user/login", envelopeWith(-3, "密码错误").held());
    openFlow();
    auto login = topAs<LoginVC>();
    ASSERT_TRUE(login);
    clickOn(login->passwordField());
    events.type("secret");
    deliver();
    // Return on the password field submits, and the request is awaited so the overlay is up.
    press(SDLK_RETURN, KMOD_NONE, 0);
    waitForRequests("user/login", 1);
    // An empty hub text with a visible hub is the spinner of the submit, not a message.
    ASSERT_EQ(hubText(), "");
    ASSERT_TRUE(HubHelper::visibleHub());
    ASSERT_EQ(focused(), login->passwordField());

    press(SDLK_ESCAPE, KMOD_NONE, 0.1);
    EXPECT_EQ(topAs<LoginVC>(), login) << "Escape: the 取消 under it stays untapped";
    press(SDLK_RETURN, KMOD_NONE, 0.1);
    // From the password field Tab goes round to the phone field, under the overlay.
    press(SDLK_TAB, KMOD_NONE, 0.1);
    EXPECT_EQ(focused(), login->phoneField()) << "Tab";
    runUntil([] { return false; }, 0.3);  // a second call on its way arrives
    // Releases the held answer, so the failure message follows and the count is final.
    server.releaseAll();
    waitUntil([] { return hubText() == "密码错误"; });
    EXPECT_EQ(server.requestCount("user/login"), 1u) << "Return: the button under it stays untapped";
}

// A key that stands for a disabled button does nothing, through the host as on the screen: a click there
// would reach what lies around the button (the login screen ends editing on a touch), the key does not.
TEST_F(DesktopKeysTest, AKeyStandingForADisabledButtonDoesNothing) {
    MUserStatic::instance()->cacheUserLoginAccount("13800138000");
    openFlow();
    auto login = topAs<LoginVC>();
    ASSERT_TRUE(login);
    clickOn(login->passwordField());
    // With no password typed, the login button is disabled.
    ASSERT_FALSE(login->loginButton()->isEnabled()) << "no password yet";
    press(SDLK_RETURN);
    EXPECT_EQ(focused(), login->passwordField()) << "Return on the last field: the caret stays";
    EXPECT_EQ(server.requestCount("user/login"), 0u);

    // The screen's cancel is the custom view of the left bar item, cast to a Control so it can be
    // disabled.
    auto* cancel =
        dynamic_cast<ui::Control*>(login->navigationItem().leftBarButtonItem()->customView().get());
    ASSERT_NE(cancel, nullptr);
    cancel->setEnabled(false);
    escape();
    EXPECT_EQ(topAs<LoginVC>(), login) << "Escape on a disabled 取消: the flow stays";
    EXPECT_EQ(focused(), login->passwordField());
    cancel->setEnabled(true);
    escape();
    EXPECT_EQ(presented(), nullptr);

    // The default control of the screen, disabled over a view that takes taps.
    auto around = ui::View::make(window().bounds());
    auto taps = ui::TapGestureRecognizer::make();
    int tapsAround = 0, pressed = 0;
    taps->addTarget(this, [&](ui::GestureRecognizer&) { ++tapsAround; });
    around->addGestureRecognizer(taps);
    auto done = ui::Button::make({20, 300, 300, 44});
    struct Press {
        int* count;
        void tapped() { ++*count; }
    } counter{&pressed};
    done->addTarget(&counter, &Press::tapped, ui::ControlEventTouchUpInside);
    // As the default control, the button is what Return stands for when no field holds the caret.
    done->setDefaultControl(true);
    done->setEnabled(false);
    around->addSubview(done);
    window().addSubview(around);
    press(SDLK_RETURN);
    // A sum of zero means neither the button nor the view around it saw the key.
    EXPECT_EQ(pressed + tapsAround, 0);
    done->setEnabled(true);
    // Once enabled, Return presses the button, and still no tap reaches the view around it.
    press(SDLK_RETURN);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(tapsAround, 0);
    around->removeFromSuperview();
}

// Held, Return on a picker taps its 完成 once: its repeats leave alone what the choice opened.
TEST_F(DesktopKeysTest, ReturnHeldOnAPickerTapsItsDoneOnce) {
    int picked = 0;
    std::shared_ptr<ui::AlertView> opened;
    // The picker's choice opens an alert, and `opened` keeps it for the final check.
    ActionSheetPicker::show(*home_->view(), "提现金额", {"30", "50"}, 0, [&](int, const std::string&) {
        ++picked;
        opened = ui::AlertView::make("提示", "余额不足", {}, "确定");
        opened->show();
    });
    settle();
    // About 45 repeats after the first press: 完成 runs once, and the repeats must not close the new
    // alert.
    hold(SDLK_RETURN, 2);
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(ui::ActionSheet::topSheet(), nullptr);
    ASSERT_TRUE(opened);
    EXPECT_EQ(ui::AlertView::topAlert(), opened) << "the alert the choice opened stays up";
}

// --- Keys that scroll

class DesktopScrollKeysTest : public articletest::ArticleScreenFixture {
  protected:
    void SetUp() override {
        ArticleScreenFixture::SetUp();
        ASSERT_TRUE(events.ready()) << SDL_GetError();
    }
    // After the pause, layout runs again so that offsets read after a key reflect it.
    void press(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
        events.key(key, modifiers);
        events.deliver();
        runFor(1);
        window().layoutIfNeeded();
    }
    DesktopEvents events;
};

TEST_F(DesktopScrollKeysTest, ThePageAndArrowKeysScrollTheArticleListAndSidewaysArrowsTurnTheChannel) {
    // Twenty article ids, used for both cached pages and the server's list answer.
    const auto many = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    cachePage(1, many);
    cachePage(2, many);
    server.answer(articletest::kListPath, listReply(many));
    setChannels({"热门", "科技"});
    auto tab = std::make_shared<BYHomeVC>();
    show(tab);
    runFor(1);
    ui::TableView& list = *tab->listViews().at(0)->tableView();
    window().layoutIfNeeded();
    // More than two pages of content, so none of the steps below stops at the maximum offset.
    ASSERT_GT(list.maximumContentOffset().y, 2 * list.bounds().height()) << "a list longer than two pages";
    const double top = list.contentOffset().y;
    // A page step is the list's height less one wheel step.
    const double page = list.bounds().height() - ui::ScrollView::kWheelStep;
    events.hover(driver().centerOf(&list));

    struct Key {
        SDL_Keycode key;
        Uint16 modifiers;
        double moved;
    };
    // Offsets relative to top: PageDown gives page, Space 2 pages, Shift+Space back to page, Down
    // page plus 40, Up page, PageUp 0.
    for (const Key& key : {Key{SDLK_PAGEDOWN, KMOD_NONE, page}, Key{SDLK_SPACE, KMOD_NONE, 2 * page},
                           Key{SDLK_SPACE, KMOD_LSHIFT, page}, Key{SDLK_DOWN, KMOD_NONE, page + 40},
                           Key{SDLK_UP, KMOD_NONE, page}, Key{SDLK_PAGEUP, KMOD_NONE, 0}}) {
        press(key.key, key.modifiers);
        EXPECT_EQ(list.contentOffset().y, top + key.moved) << SDL_GetKeyName(key.key);
        EXPECT_EQ(tab->currentPage(), 0) << "the channel stays";
    }

    // With the pointer away, the screen's list still scrolls.
    events.leave();
    press(SDLK_PAGEDOWN);
    EXPECT_EQ(list.contentOffset().y, top + page);
    // The right arrow turns the channel from 0 to 1.
    press(SDLK_RIGHT);
    EXPECT_EQ(tab->currentPage(), 1) << "the right arrow turns the channel";
}

TEST_F(DesktopScrollKeysTest, ThePageKeysScrollTheArticlePage) {
    PBArticle a = article(1);
    web::ScriptedPage tall;
    tall.title = a.title();
    // A tall page of 3000 points, so page steps have room in both directions.
    tall.contentSize = {375, 3000};
    // The article id and each font-size script are answered, so the screen's scripts all get
    // results.
    tall.scripts[kArticleIdScript] = web::ScriptResult::of(base::Value("1"));
    for (const char* size : {"ff12", "ff14", "ff16"})
        tall.scripts[changeFontSizeScript(size)] = web::ScriptResult::of(base::Value());
    site->addPage(MArticle::articleAppShowURLWithURL(a.url()), tall);
    auto page = std::make_shared<ArticleDetailVC>(a);
    show(page);
    runFor(2);
    ui::ScrollView& scroll = page->webView()->scrollView();
    const double top = scroll.contentOffset().y;
    events.hover(window().bounds().center());
    press(SDLK_PAGEDOWN);
    // Over 300 points down shows one page step moved the article.
    EXPECT_GT(scroll.contentOffset().y, top + 300) << "a page down the article";
    press(SDLK_SPACE, KMOD_LSHIFT);
    // Shift+Space goes back by the same step, to the starting offset.
    EXPECT_EQ(scroll.contentOffset().y, top);
}

// Two lists side by side and a field: the pointer picks the list; a focused field keeps its keys.
TEST_F(DesktopScrollKeysTest, TheKeysScrollTheListUnderThePointerUnlessAFieldHasTheFocus) {
    // Each list is a scroll view 3000 tall added to the window, so it can scroll well past its
    // height.
    auto list = [&](gfx::Rect frame) {
        auto view = ui::ScrollView::make(frame);
        view->setContentSize({frame.width(), 3000});
        window().addSubview(view);
        return view;
    };
    // The left list is 150 wide and the right one 215, so the right one is the larger.
    auto left = list({0, 100, 150, 500});
    auto right = list({160, 100, 215, 500});
    auto field = ui::TextField::make({20, 20, 300, 40});
    window().addSubview(field);
    runFor(0);

    // The point (80, 300) lies over the left list, so Down scrolls it by one wheel step and leaves
    // the right list alone.
    events.hover({80, 300});
    press(SDLK_DOWN);
    EXPECT_EQ(left->contentOffset().y, ui::ScrollView::kWheelStep);
    EXPECT_EQ(right->contentOffset().y, 0);
    events.hover({300, 300});
    press(SDLK_PAGEDOWN);
    // A page on the right list is its 500 height less one wheel step.
    EXPECT_EQ(right->contentOffset().y, 500 - ui::ScrollView::kWheelStep);
    // The point (300, 40) lies over the field, not over a list, so Up goes to the larger list and
    // takes it up one step.
    events.hover({300, 40});
    press(SDLK_UP);
    EXPECT_EQ(right->contentOffset().y, 500 - 2 * ui::ScrollView::kWheelStep)
        << "nothing scrolls under the pointer: the larger list on screen";

    // The field holds the caret from here on.
    ASSERT_TRUE(driver().tap(field.get()));
    events.hover({80, 300});
    press(SDLK_PAGEDOWN);
    // A Space key comes as a key event and a text event, so both are queued. The field gets one
    // space, and the left list keeps its offset.
    events.key(SDLK_SPACE);
    events.type(" ");
    events.deliver();
    EXPECT_EQ(left->contentOffset().y, ui::ScrollView::kWheelStep) << "the field has the keys";
    EXPECT_EQ(field->text(), " ");
}

}  // namespace
}  // namespace tvk
