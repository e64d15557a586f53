/*
 * Tests the keyboard behaviour shared by every account form. Return moves the caret field by field
 * and, on the last field, presses the main button only once it is enabled. When shown, no form but
 * the one-field text editor takes the caret. After a failed answer, the caret stays where
 * submitting left it. Each form is listed with a function that opens it and returns its fields in
 * order and its main button, plus one complete value per field. The tests walk this list and close
 * each form before opening the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "accounts/ChangePasswordVC.h"
#include "accounts/IDCardVC.h"
#include "accounts/LoginVC.h"
#include "accounts/MUserStatic.h"
#include "accounts/RegisterVC.h"
#include "accounts/ResetPasswordVC.h"
#include "accounts/TextInputVC.h"
#include "platform/ui/KeyCommands.h"
#include "proto/UserInfo.pb.h"
#include "tests/accounts/LoginFlowFixture.h"

namespace tvk {
namespace {

using testsupport::envelopeWith;

// Return as the desktop keyboard gives it, and what the main buttons were pressed for.
int mainButtonPresses = 0;
// Attached to each main button; the global count is reset in SetUp and closeForm.
void countPress(ui::Control&) { ++mainButtonPresses; }

// The fields of a form shown, in the order the member goes through them, and its main button.
struct ShownForm {
    std::vector<ui::TextField*> fields;
    ui::Button* mainButton = nullptr;
};

class FormKeysTest : public testsupport::LoginFlowFixture {
  protected:
    // The press counter is global, so each test starts it at zero.
    void SetUp() override {
        LoginFlowFixture::SetUp();
        mainButtonPresses = 0;
    }

    struct Form {
        std::string name;
        std::function<ShownForm(FormKeysTest&)> open;
        std::vector<std::string> values;  // a complete input
    };

    static ShownForm login(FormKeysTest& t) {
        t.openFlow();
        auto screen = t.topAs<LoginVC>();
        return {{screen->phoneField(), screen->passwordField()}, screen->loginButton()};
    }
    // Reset password and registration share one form type, reached from the login screen through
    // the link with the given text.
    static ShownForm verifyCodeForm(FormKeysTest& t, const char* link) {
        t.openFlow();
        t.tapText(link);
        t.settle();
        auto screen = t.topAs<VerifyCodeFormVC>();
        return {{screen->phoneField(), screen->codeField(), screen->passwordField()}, screen->doneButton()};
    }
    static ShownForm changePassword(FormKeysTest& t) {
        testsupport::logIn(42, "token-42");
        auto screen = t.presentInStack(std::make_shared<ChangePasswordVC>());
        return {{screen->oField(), screen->nField(), screen->rnField()}, screen->doneButton()};
    }
    static ShownForm nickname(FormKeysTest& t) {
        auto screen = t.presentInStack(std::make_shared<TextInputVC>());
        return {{screen->inputCell()->textField()}, screen->doneButton()};
    }
    static ShownForm idCard(FormKeysTest& t) {
        testsupport::logIn(42, "token-42");
        PBUserIdCardInfo unbound;
        unbound.set_name("旧名");
        // The server's identity record already holds a name, so the screen fills its field. The
        // helper waits for that before returning, so later filling cannot race the load.
        t.server.answer("userInfo/getUserIdCardInfo",
                        envelopeWith(1, "", unbound.SerializePartialAsString()));
        auto screen = t.presentInStack(std::make_shared<IDCardVC>());
        t.waitUntil([&] { return screen->cardView()->nameField()->text() == "旧名"; });
        return {{screen->cardView()->nameField()}, screen->cardView()->doneButton()};
    }

    // Every form of the accounts; registration last, as its main button leaves a popup up.
    std::vector<Form> forms() const {
        return {
            {"login", &login, {"13800138000", "secret"}},
            {"reset password",
             [](FormKeysTest& t) { return verifyCodeForm(t, "忘记密码？"); },
             {"13800138000", "1234", "secret"}},
            {"change password", &changePassword, {"old", "new", "new"}},
            {"nickname", &nickname, {"新昵称"}},
            {"identity card", &idCard, {"林小悦"}},
            {"registration",
             [](FormKeysTest& t) { return verifyCodeForm(t, "注册账号"); },
             {"13800138000", "1234", "secret"}},
        };
    }

    // Dismisses whatever the home screen presents, resigns any text field still holding the caret,
    // and zeroes the press count.
    void closeForm() {
        home_->dismissViewController(false);
        settle();
        // A field keeping the caret past its form would break the next form's check that nothing
        // holds the caret.
        if (auto* field = dynamic_cast<ui::TextField*>(ui::Responder::firstResponder().get()))
            field->resignFirstResponder();
        mainButtonPresses = 0;
    }
};

TEST_F(FormKeysTest, ReturnGoesToTheNextFieldAndOnTheLastDoesTheMainButtonOnceItIsEnabled) {
    for (const Form& form : forms()) {
        SCOPED_TRACE(form.name);
        const ShownForm shown = form.open(*this);
        ASSERT_NE(shown.mainButton, nullptr);
        shown.mainButton->addTarget(&countPress, ui::ControlEventTouchUpInside);
        // Every listed form has at least one field, so last never wraps below zero.
        const size_t last = shown.fields.size() - 1;
        for (size_t i = 0; i < last; ++i) fill(shown.fields[i], form.values[i]);
        // The last field is emptied first so that, where emptiness disables the main button,
        // Return there can be shown to do nothing.
        fill(shown.fields[last], "");

        // An incomplete form: Return on the last field neither presses nor sends the caret back.
        if (!shown.mainButton->isEnabled()) {
            EXPECT_TRUE(ui::keys::pressReturn());
            runFor(0);
            EXPECT_TRUE(shown.fields[last]->isFirstResponder());
            EXPECT_EQ(mainButtonPresses, 0);
        }
        fill(shown.fields[last], form.values[last]);
        ASSERT_TRUE(shown.mainButton->isEnabled());

        // Tapping the first field gives it the caret. runFor(0) after each Return lets the move
        // take effect before it is checked.
        tap(shown.fields[0]);
        for (size_t i = 0; i < last; ++i) {
            EXPECT_TRUE(ui::keys::pressReturn());
            runFor(0);
            EXPECT_TRUE(shown.fields[i + 1]->isFirstResponder()) << "field " << i + 1;
            EXPECT_EQ(mainButtonPresses, 0);
        }
        // On the last field with the button enabled, Return presses it exactly once.
        EXPECT_TRUE(ui::keys::pressReturn());
        runFor(0);
        EXPECT_EQ(mainButtonPresses, 1);
        settle();
        closeForm();
    }
}

TEST_F(FormKeysTest, AFormShownLeavesTheCaretToTheMemberButTheTextEditorTakesIt) {
    // Even with a login account cached, only the nickname editor takes the caret when shown.
    MUserStatic::instance()->cacheUserLoginAccount("13800138000");
    for (const Form& form : forms()) {
        SCOPED_TRACE(form.name);
        const ShownForm shown = form.open(*this);
        if (form.name == "nickname") {
            EXPECT_TRUE(shown.fields[0]->isFirstResponder()) << "the one-field editor opens the keyboard";
        } else {
            EXPECT_EQ(ui::Responder::firstResponder(), nullptr);
        }
        closeForm();
    }
}

TEST_F(FormKeysTest, AFailedAnswerLeavesTheCaretWhereTheSubmitLeftIt) {
    struct Case {
        std::string form;
        const char* path;
        bool hidesKeyboardOnSubmit;
    };
    const Case cases[] = {
        {"login", "user/login", false},
        {"reset password", "user/resetPassword", true},
        {"change password", "user/changePassword", false},
    };
    const std::vector<Form> all = forms();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        // Dereferenced without a check: every case names a form in the list.
        const Form& form =
            *std::find_if(all.begin(), all.end(), [&](const Form& f) { return f.name == c.form; });
        // A code of -3 with a reason makes each form's request fail and show 不对.
        server.answer(c.path, envelopeWith(-3, "不对"));
        const ShownForm shown = form.open(*this);
        for (size_t i = 0; i < shown.fields.size(); ++i) fill(shown.fields[i], form.values[i]);
        ui::TextField* last = shown.fields.back();
        EXPECT_TRUE(ui::keys::pressReturn());
        // Looked at before the answer can come in.
        if (c.hidesKeyboardOnSubmit) {
            EXPECT_FALSE(last->isFirstResponder()) << "the keyboard goes on submit";
        }
        waitUntil([&] { return hubText() == "不对"; });
        if (c.hidesKeyboardOnSubmit) {
            EXPECT_EQ(ui::Responder::firstResponder(), nullptr);
        } else {
            // Typing x after the failure shows the field still takes keystrokes, appended to its
            // value.
            EXPECT_TRUE(last->isFirstResponder());
            EXPECT_TRUE(driver().typeText("x"));
            EXPECT_EQ(last->text(), form.values.back() + "x");
        }
        waitForMessageToGo();
        closeForm();
    }
}

}  // namespace
}  // namespace tvk
