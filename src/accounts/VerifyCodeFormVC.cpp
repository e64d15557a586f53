/*
 * Implements the behaviour shared by the phone, password and verify-code screens. Subclasses
 * assign the weak field and button members, then this class watches text changes, keyboard frame
 * changes and field focus through the notification center to enable the two buttons and move the
 * form. A verify-code request sets an app-wide pending flag that disables the code button on every
 * screen until its answer comes or the user logs out. Models and spinners are tied to the screen's
 * life so that leaving it takes down the spinner.
 */
#include "accounts/VerifyCodeFormVC.h"

#include "accounts/AccountForm.h"
#include "core/util/StringUtils.h"
#include "platform/base/Format.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Testing.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "widgets/HubHelper.h"

namespace tvk {

namespace {

// Seconds the form takes to slide to or from its raised position.
constexpr base::TimeInterval kFormMoveDuration = 0.25;

// One verify-code request at a time for the whole app: while one is on its way no screen sends another.
// Logout drops the user queue's requests without an answer, so it ends the wait as well.
struct PendingVerifyCode {
    bool pending = false;
    base::Observation logout = base::NotificationCenter::defaultCenter().addObserver(
        kUserDidLogoutNotificationKey, nullptr, [this](const base::Notification&) { pending = false; });
};

// Every screen reads and writes the same instance, which is how one request blocks all screens.
PendingVerifyCode& pendingVerifyCode() { return *base::sharedInstance<PendingVerifyCode>(); }

}  // namespace

VerifyCodeFormVC::~VerifyCodeFormVC() {
    // Takes down a spinner whose request has not answered yet.
    if (showsSpinner_) HubHelper::dismiss();
}

void VerifyCodeFormVC::showSpinner() {
    showsSpinner_ = true;
    HubHelper::show();
}

void VerifyCodeFormVC::showErrorMessage(const base::Error& error) {
    // A message replaces the spinner, so the flag is cleared and leaving the screen does not
    // dismiss the message.
    showsSpinner_ = false;
    HubHelper::showErrorWithError(error);
}

void VerifyCodeFormVC::showSuccessMessage(const std::string& message) {
    showsSpinner_ = false;
    HubHelper::showSuccessWithMessage(message);
}

bool VerifyCodeFormVC::isVerifyCodeRequestPending() { return pendingVerifyCode().pending; }

void VerifyCodeFormVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    std::weak_ptr<ui::ViewController> weak = weakSelf();
    // Captured weakly so the bar item does not keep the controller alive.
    navigationItem().setLeftBarButtonItem(accountform::makeBackItem([weak] {
        if (auto self = std::static_pointer_cast<VerifyCodeFormVC>(weak.lock())) self->backButtonTouched();
    }));

    auto& center = base::NotificationCenter::defaultCenter();
    textObservation_ = center.addObserver(ui::TextField::kTextDidChangeNotification, nullptr,
                                          [this](const base::Notification& n) { textDidChange(n); });
    beginEditingObservation_ =
        center.addObserver(ui::TextField::kTextDidBeginEditingNotification, nullptr,
                           [this](const base::Notification& n) { textDidBeginEditing(n); });
    keyboardObservation_ =
        center.addObserver(ui::Keyboard::kWillChangeFrameNotification, nullptr,
                           [this](const base::Notification& n) { keyBoardWillChangeFrameNotification(n); });

    // The subclass's fields and buttons have to be assigned before this runs; otherwise the form
    // is not set up and both enable calls find nothing to change.
    enableDoneButtonOrNot();
    enableCodeButtonOrNot();
    if (auto phone = phoneField_.lock(), code = codeField_.lock(), password = passwordField_.lock();
        phone && code && password) {
        form_.setFields({phone, code, password}, doneButton_);
    }

    // State 1 counts down: with 42 seconds left the button reads "重新获取(42)"; any other state
    // restores "获取验证码".
    MUser::setVerifyCodeTimerBlock([weak](int state, int seconds) {
        auto self = std::static_pointer_cast<VerifyCodeFormVC>(weak.lock());
        if (!self) return;
        self->enableCodeButtonOrNot();
        if (auto* button = self->codeButton()) {
            button->setTitle(state == 1 ? base::format("重新获取(%d)", seconds) : std::string("获取验证码"),
                             ui::ControlStateNormal);
        }
    });
}

void VerifyCodeFormVC::touchesEnded(const ui::Touches& touches) { endEditing(); }

void VerifyCodeFormVC::textDidChange(const base::Notification& notification) {
    const void* field = notification.object;
    if (field == phoneField() || field == passwordField() || field == codeField()) enableDoneButtonOrNot();
    // Only the phone number affects the code button; all three fields affect the done button.
    if (field == phoneField()) enableCodeButtonOrNot();
}

void VerifyCodeFormVC::enableCodeButtonOrNot() {
    auto* button = codeButton();
    if (!button) return;
    // Needs a phone number passing isPhoneNumber, MUser allowing a new code, and no request from
    // any screen on its way.
    const bool enabled = phoneField() && isPhoneNumber(phoneField()->text()) &&
                         MUser::shouldGetVerifyCode() && !isVerifyCodeRequestPending();
    accountform::setCodeButtonEnabled(*button, enabled);
}

void VerifyCodeFormVC::codeButtonTouched() { getVerifyCode(); }

void VerifyCodeFormVC::getVerifyCode() {
    if (!phoneField() || isVerifyCodeRequestPending()) return;
    showSpinner();
    // Set before the request starts, so every screen disables its code button at once;
    // enableCodeButtonOrNot here updates this screen.
    pendingVerifyCode().pending = true;
    enableCodeButtonOrNot();
    std::weak_ptr<ui::ViewController> weak = weakSelf();
    MUser::getVerifyCodeWithPhone(phoneField()->text(), verifyCodeType(),
                                  [weak](std::optional<base::Error> error) {
                                      // Cleared before the screen check, so a screen closed during
                                      // the request does not leave the flag set for the whole app.
                                      pendingVerifyCode().pending = false;
                                      auto self = std::static_pointer_cast<VerifyCodeFormVC>(weak.lock());
                                      if (!self) return;
                                      self->enableCodeButtonOrNot();
                                      if (error) {
                                          self->showErrorMessage(*error);
                                      } else {
                                          self->showSuccessMessage("发送成功");
                                      }
                                  });
}

void VerifyCodeFormVC::doneButtonTouched() {
    endEditing();
    submit();
}

void VerifyCodeFormVC::backButtonTouched() {
    endEditing();
    // Goes back to the first screen of the navigation stack rather than one step.
    if (auto navigation = navigationController()) navigation->popToRootViewController(true);
}

void VerifyCodeFormVC::keyBoardWillChangeFrameNotification(const base::Notification& notification) {
    moveFormAboveKeyboard(ui::Keyboard::endFrame(notification).minY());
}

void VerifyCodeFormVC::textDidBeginEditing(const base::Notification& notification) {
    // Going from field to field leaves the keyboard up without a frame change; the form follows anyway.
    const void* field = notification.object;
    if (ui::Keyboard::isVisible() &&
        (field == phoneField() || field == passwordField() || field == codeField())) {
        moveFormAboveKeyboard(ui::Keyboard::frame().minY());
    }
}

void VerifyCodeFormVC::moveFormAboveKeyboard(double keyboardTop) {
    auto* done = doneButton();
    if (!done || !isViewLoaded()) return;
    auto v = view();
    // The room the form needs: a done button ending at 500 needs 510.
    const double needed = done->frame().maxY() + 10;
    gfx::Rect frame = v->frame();
    // The first call records where the view rests, before it is ever moved.
    if (!restingY_) restingY_ = frame.origin.y;
    if (needed > keyboardTop && codeField() && codeField()->isFirstResponder()) {
        // With the keyboard top at 400 and 510 needed, the view moves to y -110; this happens only
        // while the code field has focus.
        frame.origin.y = keyboardTop - needed;
    } else if (frame.origin.y != *restingY_) {
        frame.origin.y = *restingY_;
    } else {
        // Already resting and no raise needed: no animation is started.
        return;
    }
    ui::View::animateWithDuration(kFormMoveDuration, [v, frame] { v->setFrame(frame); });
}

void VerifyCodeFormVC::endEditing() {
    for (ui::TextField* field : {phoneField(), passwordField(), codeField()}) {
        // Missing fields are skipped, so this is callable before the view has loaded.
        if (field) field->resignFirstResponder();
    }
}

MUser& VerifyCodeFormVC::holdUser() {
    // Replaces any model held from an earlier request.
    user_ = std::make_shared<MUser>();
    return *user_;
}

void VerifyCodeFormVC::releaseUser() {
    // The model is moved into a block run on a later turn of the main loop, so it outlives the
    // completion that is running now.
    base::dispatchMain([held = std::move(user_)] {});
}

}  // namespace tvk
