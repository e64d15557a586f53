/*
 * Tests the on-screen keyboard and the text inputs that bring it up. The fixture puts two text
 * fields in the window and records every keyboard notification with its end frame and animation
 * duration. Tests compare the exact notification names and frames as focus moves, as fields leave
 * the window, as text views take input and as a hardware keyboard is attached, and they check the
 * keyboard drawn sliding on the run-loop clock. TextFieldTest reuses the same fixture for editing
 * events, delegate refusal, marked text, the clear button, secure entry and Return.
 */
#include <gtest/gtest.h>

#include "platform/base/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/platform/ui/PixelProbes.h"
#include "tests/platform/ui/WindowDriverTest.h"

namespace {

using ui::Keyboard;

// One recorded notification: its name, the keyboard's end frame and the animation duration it
// announced.
struct Heard {
    std::string name;
    gfx::Rect end;
    double duration;
};

class KeyboardTest : public testsupport::WindowDriverTest {
  protected:
    void SetUp() override {
        WindowDriverTest::SetUp();
        first = ui::TextField::make({10, 10, 200, 30});
        second = ui::TextField::make({10, 50, 200, 30});
        window->addSubview(first);
        window->addSubview(second);
        // Observes the five show, hide and frame-change notifications from any sender, since the
        // object filter is null.
        for (const char* n : {Keyboard::kWillShowNotification, Keyboard::kWillHideNotification,
                              Keyboard::kWillChangeFrameNotification, Keyboard::kDidShowNotification,
                              Keyboard::kDidHideNotification}) {
            observations.push_back(base::NotificationCenter::defaultCenter().addObserver(
                n, nullptr, [this](const base::Notification& note) {
                    heard.push_back({note.name, Keyboard::endFrame(note), Keyboard::animationDuration(note)});
                }));
        }
    }
    // Only the names, in arrival order, for comparing sequences.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& h : heard) out.push_back(h.name);
        return out;
    }

    std::shared_ptr<ui::TextField> first, second;
    // Held for the fixture's lifetime, alongside the log they fill.
    std::vector<base::Observation> observations;
    std::vector<Heard> heard;
};

TEST_F(KeyboardTest, ShowsWhenATextFieldBecomesFirstResponderAndHidesWhenItResigns) {
    EXPECT_TRUE(driver->tap(first.get()));
    EXPECT_TRUE(first->isFirstResponder());
    // The frame change is announced before the show.
    EXPECT_EQ(names(), (std::vector<std::string>{"UIKeyboardWillChangeFrameNotification",
                                                 "UIKeyboardWillShowNotification"}));
    // A 216-point keyboard at the bottom of the 667-point window starts at y 667 - 216 = 451.
    EXPECT_EQ(heard.back().end, (gfx::Rect{0, 451, 375, 216}));
    EXPECT_EQ(heard.back().duration, 0.25);
    runFor(0.25);
    // DidShow comes only once the 0.25-second slide has run on the clock.
    EXPECT_EQ(names().back(), "UIKeyboardDidShowNotification");

    heard.clear();
    EXPECT_TRUE(first->resignFirstResponder());
    EXPECT_EQ(names(), (std::vector<std::string>{"UIKeyboardWillChangeFrameNotification",
                                                 "UIKeyboardWillHideNotification"}));
    // Hiding ends below the window at y 667, and the keyboard stops counting as visible at once,
    // before the slide down has run.
    EXPECT_EQ(heard.back().end.origin.y, 667);
    EXPECT_FALSE(Keyboard::isVisible());
}

TEST_F(KeyboardTest, MovingTheFocusBetweenFieldsKeepsTheKeyboardUpAndSaysItShowsAgain) {
    std::vector<std::string> events;
    first->didEndEditing = [&](ui::TextField&) { events.push_back("first ended"); };
    second->didBeginEditing = [&](ui::TextField&) { events.push_back("second began"); };
    first->becomeFirstResponder();
    runFor(0.25);
    heard.clear();
    // Moving focus sends the will-change and will-show pair again with the same frame, yet the
    // keyboard stays where it is. The first field's end comes before the second field's begin.
    EXPECT_TRUE(second->becomeFirstResponder());
    EXPECT_FALSE(first->isFirstResponder());
    EXPECT_TRUE(Keyboard::isVisible());
    EXPECT_EQ(events, (std::vector<std::string>{"first ended", "second began"}));
    const gfx::Rect up{0, 451, 375, 216};
    EXPECT_EQ(names(), (std::vector<std::string>{"UIKeyboardWillChangeFrameNotification",
                                                 "UIKeyboardWillShowNotification"}));
    EXPECT_EQ(heard.back().end, up);
    EXPECT_EQ(Keyboard::presentedFrame(), up) << "it does not slide again";
    runFor(0.25);
    EXPECT_EQ(names().back(), "UIKeyboardDidShowNotification");
    EXPECT_EQ(heard.back().end, up);

    // The same field taking the focus again changes nothing.
    heard.clear();
    // The field is already first responder, so there are no notifications at all.
    EXPECT_TRUE(second->becomeFirstResponder());
    EXPECT_TRUE(heard.empty());

    // A field that refuses to end editing keeps the focus.
    second->shouldEndEditing = [](ui::TextField&) { return false; };
    // With the second field refusing to end editing, the first cannot take the focus.
    EXPECT_FALSE(first->becomeFirstResponder());
    EXPECT_TRUE(second->isFirstResponder());
    // Ending editing by force overrides the refusal and takes the keyboard down.
    EXPECT_TRUE(window->endEditing(true));
    EXPECT_EQ(ui::Responder::firstResponder(), nullptr);
    EXPECT_EQ(names().back(), "UIKeyboardWillHideNotification");
}

TEST_F(KeyboardTest, AFieldOffScreenOrLeavingTheScreenHasNoKeyboard) {
    auto loose = ui::TextField::make();
    // A field in no window cannot become first responder, so it brings no keyboard.
    EXPECT_FALSE(loose->becomeFirstResponder());
    EXPECT_TRUE(heard.empty());

    first->becomeFirstResponder();
    // Removing the focused field from the window resigns it and hides the keyboard.
    first->removeFromSuperview();
    EXPECT_FALSE(first->isFirstResponder());
    EXPECT_EQ(names().back(), "UIKeyboardWillHideNotification");
}

TEST_F(KeyboardTest, ATextViewTakesTheKeyboardLikeAField) {
    auto textView = ui::TextView::make({0, 100, 300, 100});
    window->addSubview(textView);
    driver->tap(textView.get());
    EXPECT_EQ(names().back(), "UIKeyboardWillShowNotification");
    driver->typeText("一");
    // Return in a text view inserts a line break instead of ending editing.
    driver->pressReturn();
    driver->typeText("二");
    EXPECT_EQ(textView->text(), "一\n二");
    // Turning editing off resigns the text view, which hides the keyboard.
    textView->setEditable(false);
    EXPECT_EQ(names().back(), "UIKeyboardWillHideNotification");
}

TEST_F(KeyboardTest, ATextViewsDelegateCanRefuseATypedChangeAndHearsTheOthers) {
    auto textView = ui::TextView::make({0, 100, 300, 100});
    window->addSubview(textView);
    textView->setAttributedText(gfx::AttributedString("旧"));
    std::vector<std::string> changes;
    // Refuses only the text "x", so that typing is dropped without a didChange call.
    textView->shouldChangeText = [](ui::TextView&, ui::TextRange, const std::string& s) { return s != "x"; };
    textView->didChange = [&](ui::TextView& v) { changes.push_back(v.text()); };
    driver->tap(textView.get());
    driver->typeText("x");
    driver->typeText("文");
    driver->deleteBackward();
    // didChange fires after the accepted insertion and again after the deletion, each time seeing
    // the new text.
    EXPECT_EQ(changes, (std::vector<std::string>{"旧文", "旧"}));
    // Any typed change drops the attributed text that was set before.
    EXPECT_FALSE(textView->attributedText()) << "typing leaves plain text";
}

TEST_F(KeyboardTest, TheKeyWindowShowsItSlidingUpAndDownOnTheRunLoopClock) {
    const gfx::Color background = gfx::Color::rgb255(255, 128, 0);
    window->setBackgroundColor(background);
    window->makeKeyAndVisible();
    // The grey panel's top edge along the window's left margin (keys leave it bare there), or nothing.
    auto panelTop = [&]() -> std::optional<double> {
        const gfx::Image shot = ui::ViewRenderer::snapshot(*window, 1);
        for (double y = 667; y-- > 0;) {
            if (!testsupport::sameColor(testsupport::at(shot, 1, y), gfx::Color::rgb255(209, 212, 217)))
                return y + 1 < 667 ? std::optional<double>(y + 1) : std::nullopt;
        }
        return 0.0;
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        double top;  // 667: not drawn
    };
    // A top of -1 marks a step taken mid-slide, checked only as lying strictly between 451 and
    // 667.
    const std::vector<Step> steps{
        {"nothing focused", [] {}, 667},
        {"just focused", [&] { driver->tap(first.get()); }, 667},
        {"half way up", [&] { runFor(0.125); }, -1},
        {"up", [&] { runFor(0.125); }, 451},
        {"focus moved", [&] { second->becomeFirstResponder(); }, 451},
        {"resigned", [&] { second->resignFirstResponder(); }, 451},
        {"half way down", [&] { runFor(0.125); }, -1},
        {"gone", [&] { runFor(0.125); }, 667},
    };
    for (const auto& step : steps) {
        // A tap or focus change alone does not move the panel; it moves as the clock runs, and
        // each 0.125-second step is half of the 0.25-second slide. So just after resigning, the
        // panel still sits at 451.
        step.act();
        const double top = panelTop().value_or(667);
        if (step.top >= 0) {
            EXPECT_EQ(top, step.top) << step.what;
        } else {
            EXPECT_GT(top, 451) << step.what;
            EXPECT_LT(top, 667) << step.what;
        }
    }

    // Keys: white caps with dark letters on the panel.
    driver->tap(first.get());
    runFor(0.25);
    const gfx::Image shot = ui::ViewRenderer::snapshot(*window, 1);
    // The keyboard's 216-point band holds near-white key caps and dark letters, while the 151
    // points above it, y 300 to 451, have no dark pixels.
    EXPECT_TRUE(testsupport::inkBounds(
        shot, [](gfx::Color c) { return c.r > 0.97 && c.g > 0.97 && c.b > 0.97; },
        gfx::Rect{0, 451, 375, 216}));
    EXPECT_TRUE(testsupport::inkBounds(shot, testsupport::isDark, gfx::Rect{0, 451, 375, 216}));
    EXPECT_FALSE(testsupport::inkBounds(shot, testsupport::isDark, gfx::Rect{0, 300, 375, 151}));
    ui::writeScreenshot(*window, "keyboard-up");
}

TEST_F(KeyboardTest, ATouchOnTheDrawnKeyboardReachesNothingBeneathIt) {
    window->makeKeyAndVisible();
    int taps = 0;
    struct Counter {
        int* n;
        void tapped() { ++*n; }
    } counter{&taps};
    // The button spans y 560 to 620, inside the band that the raised keyboard covers from 451
    // down.
    auto under = ui::Button::make({0, 560, 375, 60});
    under->addTarget(&counter, &Counter::tapped, ui::ControlEventTouchUpInside);
    window->addSubview(under);
    struct Step {
        const char* what;
        std::function<void()> act;
        int taps;
    };
    // Each step acts and then taps the button, and the count rises only when no keyboard is drawn
    // over it. Mid-slide, 0.2 seconds into the rise or 0.05 seconds into the fall, the panel still
    // covers the button.
    const std::vector<Step> steps{
        {"no keyboard", [] {}, 1},
        {"sliding up",
         [&] {
             first->becomeFirstResponder();
             runFor(0.2);
         },
         1},
        {"up", [&] { runFor(0.05); }, 1},
        {"sliding down, still over the button",
         [&] {
             first->resignFirstResponder();
             runFor(0.05);
         },
         1},
        {"gone", [&] { runFor(0.2); }, 2},
    };
    for (const auto& step : steps) {
        step.act();
        driver->tap(under.get());
        EXPECT_EQ(taps, step.taps) << step.what;
    }
}

TEST_F(KeyboardTest, WithAHardwareKeyboardAttachedThePhoneKeyboardGoesAndStaysAway) {
    driver->tap(first.get());
    runFor(0.25);
    heard.clear();
    // Attached while the keyboard is up, it goes with the same pair of notifications as for a
    // resigning field.
    Keyboard::setHardwareKeyboardAttached(true);
    EXPECT_EQ(names(), (std::vector<std::string>{"UIKeyboardWillChangeFrameNotification",
                                                 "UIKeyboardWillHideNotification"}))
        << "attached while up: it goes as for a resigning field";
    runFor(0.25);
    heard.clear();
    // After that, taps, focus changes and resigning send no notifications, and the frame stays
    // parked below the 667-point window.
    driver->tap(second.get());
    first->becomeFirstResponder();
    first->resignFirstResponder();
    runFor(0.25);
    EXPECT_EQ(names(), std::vector<std::string>{}) << "nothing comes up or says so";
    EXPECT_FALSE(Keyboard::isVisible());
    EXPECT_EQ(Keyboard::frame(), (gfx::Rect{0, 667, 375, 216}));

    second->becomeFirstResponder();
    // Detaching while a field has the focus brings the keyboard back.
    Keyboard::setHardwareKeyboardAttached(false);
    EXPECT_TRUE(Keyboard::isVisible()) << "detached while a field has the focus";
}

// Same fixture: two fields and the notification log.
class TextFieldTest : public KeyboardTest {};

TEST_F(TextFieldTest, TypingSendsEditingChangedAndTheNotificationButSetTextDoesNot) {
    int changed = 0, notified = 0;
    struct Counter {
        int* n;
        void changed() { ++*n; }
    } counter{&changed};
    first->addTarget(&counter, &Counter::changed, ui::ControlEventEditingChanged);
    // Observes only notifications posted by the first field.
    auto observation = base::NotificationCenter::defaultCenter().addObserver(
        ui::TextField::kTextDidChangeNotification, first.get(),
        [&](const base::Notification&) { ++notified; });
    driver->tap(first.get());
    driver->typeText("ab");
    driver->typeText("好");
    EXPECT_EQ(first->text(), "ab好");
    driver->deleteBackward();
    EXPECT_EQ(first->text(), "ab");
    first->setText("xyz");
    // Each typeText call and each deletion counts once, whatever its length: "ab", "好" and the
    // deletion give 3, and setText adds none.
    EXPECT_EQ(changed, 3);
    EXPECT_EQ(notified, 3);
}

TEST_F(TextFieldTest, TheDelegateCanRefuseAChangeAndSeesTheRange) {
    std::vector<std::pair<ui::TextRange, std::string>> asked;
    // Lengths are std::string byte sizes. "ab" passes (0 + 2 <= 3), "cd" is refused (2 + 2 > 3),
    // and the deletion passes with an empty replacement.
    first->shouldChangeCharacters = [&](ui::TextField& f, ui::TextRange r, const std::string& s) {
        asked.push_back({r, s});
        return f.text().size() + s.size() <= 3;
    };
    driver->tap(first.get());
    driver->typeText("ab");
    driver->typeText("cd");
    EXPECT_EQ(first->text(), "ab");
    driver->deleteBackward();
    EXPECT_EQ(first->text(), "a");
    ASSERT_EQ(asked.size(), 3u);
    // Ranges are (location, length). "cd" would insert at 2 with nothing replaced, and the
    // deletion replaces one character at 1.
    EXPECT_EQ(asked[1].first, (ui::TextRange{2, 0}));
    EXPECT_EQ(asked[2].first, (ui::TextRange{1, 1}));
    EXPECT_EQ(asked[2].second, "");
}

TEST_F(TextFieldTest, ComposingTextIsMarkedUntilCommitted) {
    driver->tap(first.get());
    driver->typeText("a");
    // The marked text sits after the committed "a", at location 1 with length 2.
    first->setMarkedText("ni");
    EXPECT_EQ(first->text(), "ani");
    EXPECT_EQ(first->markedTextRange(), (ui::TextRange{1, 2}));
    // The new composition replaces the old one, and the deletion trims the composition, leaving
    // "ani".
    first->setMarkedText("nih");
    first->deleteBackward();
    EXPECT_EQ(first->text(), "ani");
    first->insertText("你");  // the input method replaces the composition with its choice
    EXPECT_EQ(first->text(), "a你");
    // Committing leaves no marked range.
    EXPECT_FALSE(first->markedTextRange());
}

TEST_F(TextFieldTest, ClearButtonPlaceholderSecureEntryAndReturn) {
    first->setPlaceholder("请输入手机号");
    first->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    // While the field is empty, the placeholder is what finding by text matches.
    EXPECT_EQ(driver->findByText("请输入手机号"), first.get());
    driver->tap(first.get());
    driver->typeText("138");
    window->layoutIfNeeded();
    // The clear button shows only while editing, after typing, and once layout has run.
    ASSERT_FALSE(first->clearButton()->isHidden());
    driver->tap(first->clearButton().get());
    EXPECT_EQ(first->text(), "");
    // Clearing keeps the field focused.
    EXPECT_TRUE(first->isFirstResponder());

    first->setSecureTextEntry(true);
    driver->typeText("pw好");
    // One mask symbol per character, not per byte: three for "pw好".
    EXPECT_EQ(first->shownText(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");

    // Return ends editing only when something listens for it.
    driver->pressReturn();
    EXPECT_TRUE(first->isFirstResponder());
    // The unary plus turns the lambda, which captures nothing, into a plain function pointer. The
    // target does nothing, and its presence alone makes Return resign.
    first->addTarget(
        +[](ui::Control&) {}, ui::ControlEventEditingDidEndOnExit);
    driver->pressReturn();
    EXPECT_FALSE(first->isFirstResponder());
}

}  // namespace
