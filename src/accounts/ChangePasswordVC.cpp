/*
 * Runs the change-password screen: an interface builder makes three secure fields and a main
 * button and wires them to the controller, text edits decide whether the button is enabled, and a
 * tap checks that both new entries match before sending the old and new passwords through a fresh
 * MUser. Widgets are held weakly, so each use goes through accessors that can return null.
 */
#include "accounts/ChangePasswordVC.h"

#include "accounts/AccountForm.h"
#include "core/util/StringUtils.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "widgets/AppColor.h"
#include "widgets/HubHelper.h"

namespace tvk {

using namespace accountform;

// The screen's interface file.
struct ChangePasswordVCNib {
    static std::vector<std::shared_ptr<ui::View>> build(ui::Responder* owner) {
        // When the owner is not a ChangePasswordVC, the views are still built but nothing is wired
        // to them.
        auto* screen = dynamic_cast<ChangePasswordVC*>(owner);
        const double width = ui::Screen::main().bounds().size.width;
        auto root = ui::View::make(ui::Screen::main().bounds());
        root->setBackgroundColor(lightLightGrayColor());

        auto oldPassword = makeField("旧密码", "请输入旧密码", true);
        auto newPassword = makeField("新密码", "请输入新密码", true);
        auto repeated = makeField("确认密码", "请再次输入新密码", true);
        auto rows = std::make_shared<FormRowsView>();
        rows->addRow(oldPassword);
        rows->addRow(newPassword);
        rows->addRow(repeated);
        auto done = addRowsAndMainButton(*root, rows, width, "确定");

        if (screen) {
            screen->oField_ = oldPassword;
            screen->nField_ = newPassword;
            screen->rnField_ = repeated;
            screen->doneButton_ = done;
            done->addTarget(screen, &ChangePasswordVC::doneButtonTouched, ui::ControlEventTouchUpInside);
        }
        return {root};
    }
};

// Dismisses the HUD only when this screen raised it and no reply has cleared it yet.
ChangePasswordVC::~ChangePasswordVC() {
    if (showsSpinner_) HubHelper::dismiss();
}

void ChangePasswordVC::loadView() {
    // The builder is registered once per class name, and later screens reuse it. If it yields no
    // views, an empty full-screen view keeps the controller usable.
    if (!ui::Nib::contains(kClassName)) ui::Nib::registerNib(kClassName, &ChangePasswordVCNib::build);
    auto views = ui::Nib::instantiate(kClassName, this);
    setView(views.empty() ? ui::View::make(ui::Screen::main().bounds()) : views.front());
}

void ChangePasswordVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("修改密码");
    // With a null object filter this hears text changes from every field, and it reacts only to
    // this screen's three.
    textObservation_ = base::NotificationCenter::defaultCenter().addObserver(
        ui::TextField::kTextDidChangeNotification, nullptr, [this](const base::Notification& n) {
            if (n.object == oField() || n.object == nField() || n.object == rnField())
                enableDoneButtonOrNot();
        });
    // Sets the starting state, since no edit has fired yet.
    enableDoneButtonOrNot();
    if (auto o = oField_.lock(), n = nField_.lock(), rn = rnField_.lock(); o && n && rn)
        form_.setFields({o, n, rn}, doneButton_);
}

void ChangePasswordVC::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

void ChangePasswordVC::touchesEnded(const ui::Touches& touches) { endEditing(); }

void ChangePasswordVC::enableDoneButtonOrNot() {
    auto* done = doneButton();
    if (!done) return;
    // For example, old "a", new "b" and an empty repeat gives false, so the button stays disabled.
    const bool complete = oField() && nField() && rnField() && !isEmptyString(oField()->text()) &&
                          !isEmptyString(nField()->text()) && !isEmptyString(rnField()->text());
    setMainButtonEnabled(*done, complete);
}

void ChangePasswordVC::doneButtonTouched() { changePassword(); }

void ChangePasswordVC::changePassword() {
    if (!oField() || !nField() || !rnField()) return;
    // Only the two new entries are compared, and before any request, so a mismatch costs no
    // network call.
    if (nField()->text() != rnField()->text()) {
        HubHelper::showErrorWithMessage("两次输入的新密码不一样");
        return;
    }
    showsSpinner_ = true;
    HubHelper::show();
    // Each attempt makes its own model and drops any earlier one.
    user_ = std::make_shared<MUser>();
    std::weak_ptr<ui::ViewController> weak = sharedController();
    user_->changePasswordWithOldPassword(oField()->text(), nField()->text(),
                                         [this, weak](std::optional<base::Error> error) {
                                             // Once the screen is gone the reply is ignored, since
                                             // this would dangle.
                                             if (weak.expired()) return;
                                             // Moves the model into a task for a later main-loop
                                             // turn, so it is released after its own callback
                                             // returns rather than during it.
                                             base::dispatchMain([held = std::move(user_)] {});
                                             showsSpinner_ = false;
                                             if (error) {
                                                 HubHelper::showErrorWithError(*error);
                                                 return;
                                             }
                                             HubHelper::showSuccessWithMessage("修改密码成功");
                                             endEditing();
                                             MUser::logout();
                                         });
}

void ChangePasswordVC::endEditing() {
    for (ui::TextField* field : {oField(), nField(), rnField()}) {
        if (field) field->resignFirstResponder();
    }
}

}  // namespace tvk
