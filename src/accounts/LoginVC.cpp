/*
 * Shows the phone-and-password login form, built in code as a nib under kClassName whose builder
 * hands weak handles to the fields and the login button back to the screen and wires every button
 * to its action. The login button is enabled only while the phone field holds a phone number and
 * the password field is not empty, rechecked on every text change of either field. Both the phone
 * login and the WeChat login end in handleLoginResult, which closes the whole modal flow on
 * success, pushes registration carrying the WeChat authorization when the server asks for a phone
 * first, and otherwise shows the error. showsSpinner_ records whether the overlay is this
 * screen's, so the destructor can take it down.
 */
#include "accounts/LoginVC.h"

#include "accounts/AccountForm.h"
#include "accounts/RegisterVC.h"
#include "accounts/ResetPasswordVC.h"
#include "core/net/TVKConnection.h"
#include "core/util/StringUtils.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "widgets/AppColor.h"
#include "widgets/HubHelper.h"
#include "widgets/NavigationHooks.h"
#include "widgets/ViewUtilities.h"

namespace tvk {

using namespace accountform;

namespace {

// The server's answer to a WeChat login whose account has no phone bound yet.
constexpr int64_t kWechatNeedsPhoneCode = -1;

// A borderless text button in the 14-point system font, used for the registration and reset links.
std::shared_ptr<ui::Button> makeLinkButton(const std::string& title, const gfx::Color& color) {
    auto button = ui::Button::make();
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(color, ui::ControlStateNormal);
    button->titleLabel()->setFont(gfx::Font::systemFont(14));
    return button;
}

// A half-point grey line for the rules beside the other-login label.
std::shared_ptr<ui::View> makeHairline(const gfx::Rect& frame) {
    auto line = ui::View::make(frame);
    line->setBackgroundColor(colorWithHexString("#cccccc"));
    return line;
}

}  // namespace

// The screen's interface file.
struct LoginVCNib {
    // Places the views top to bottom with a running y: the rows start 20 below kContentTop, the
    // login button 25 below the rows, and the two links 10 below the button.
    static std::vector<std::shared_ptr<ui::View>> build(ui::Responder* owner) {
        auto* screen = dynamic_cast<LoginVC*>(owner);
        const double width = ui::Screen::main().bounds().size.width;
        const double height = ui::Screen::main().bounds().size.height;
        auto root = ui::View::make(ui::Screen::main().bounds());
        root->setBackgroundColor(lightLightGrayColor());

        // A number pad keyboard because the field expects a phone number; the password row hides
        // its text.
        auto phone = makeField("手机号", "请输入手机号", false, ui::KeyboardType::NumberPad);
        auto password = makeField("密码", "请输入密码", true);
        auto rows = std::make_shared<FormRowsView>();
        rows->addRow(phone);
        rows->addRow(password);
        double y = kContentTop + 20;
        rows->setFrame({0, y, width, rows->rowsHeight()});
        rows->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        root->addSubview(rows);
        y += rows->rowsHeight() + 25;

        auto login = makeMainButton("登录");
        login->setFrame({kMargin, y, width - 2 * kMargin, kButtonHeight});
        root->addSubview(login);
        y += kButtonHeight + 10;

        auto registration = makeLinkButton("注册账号", colorWithHexString("#ff8000"));
        registration->setFrame({kMargin, y, 70, 30});
        registration->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        root->addSubview(registration);
        auto reset = makeLinkButton("忘记密码？", colorWithHexString("#999999"));
        // Its right edge sits at width - kMargin: for a width of 375 and a margin of 15 the button
        // spans 280 to 360.
        reset->setFrame({width - kMargin - 80, y, 80, 30});
        reset->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
        root->addSubview(reset);

        // The other way in, near the bottom.
        const double otherTop = height - 150;
        auto other = ui::Label::make({0, otherTop, width, 20});
        other->setText("其他登录方式");
        other->setFont(gfx::Font::systemFont(13));
        other->setTextColor(colorWithHexString("#999999"));
        other->setTextAlignment(gfx::TextAlignment::Center);
        root->addSubview(other);
        // The two lines run from kMargin to width/2 - 60 and from width/2 + 60 to width - kMargin,
        // leaving a 120-wide gap centred on the label; at width 375 and margin 15 they span 15 to
        // 127.5 and 247.5 to 360.
        root->addSubview(makeHairline({kMargin, otherTop + 10, width / 2 - 60 - kMargin, 0.5}));
        root->addSubview(makeHairline({width / 2 + 60, otherTop + 10, width / 2 - 60 - kMargin, 0.5}));

        auto wechat = ui::Button::make();
        wechat->setTitle("微信登录", ui::ControlStateNormal);
        wechat->setTitleColor(lessBlackColor(), ui::ControlStateNormal);
        wechat->titleLabel()->setFont(gfx::Font::systemFont(15));
        wechat->setImage(ui::Image::imageNamed("user_icon_weixin"), ui::ControlStateNormal);
        wechat->setTitleEdgeInsets({0, 8, 0, 0});
        wechat->setBackgroundColor(gfx::Color::white());
        mxc_setRadius(*wechat, 22, 0.5, colorWithHexString("#dddddd"));
        // Centred horizontally, 40 below the label's top: at width 375 x is 102.5.
        wechat->setFrame({(width - 170) / 2, otherTop + 40, 170, 44});
        root->addSubview(wechat);

        // Without a LoginVC owner the views are built but neither stored nor connected to any
        // action.
        if (screen) {
            screen->phoneField_ = phone;
            screen->passwordField_ = password;
            screen->loginButton_ = login;
            login->addTarget(screen, &LoginVC::loginButtonTouched, ui::ControlEventTouchUpInside);
            registration->addTarget(screen, &LoginVC::registerButtonTouched, ui::ControlEventTouchUpInside);
            reset->addTarget(screen, &LoginVC::resetPasswordButtonTouched, ui::ControlEventTouchUpInside);
            wechat->addTarget(screen, &LoginVC::wechatAuthButtonTouched, ui::ControlEventTouchUpInside);
        }
        return {root};
    }
};

// Wraps a new LoginVC as the navigation root, lets a pan gesture pop pushed screens, and gives the
// bar an opaque look without its bottom line.
std::shared_ptr<ui::NavigationController> LoginVC::instanceNavigationController() {
    auto navigation = ui::NavigationController::make(std::make_shared<LoginVC>());
    addPanToPopGesture(*navigation);
    ui::NavigationBar& bar = navigation->navigationBar();
    hideBottomLine(bar);
    bar.setTranslucent(false);
    bar.setTitleTextAttributes({gfx::Font::systemFont(18), colorWithHexString("#333333")});
    return navigation;
}

// Only takes down the overlay if it still shows this screen's spinner, for instance when the
// screen is freed while a login is in flight.
LoginVC::~LoginVC() {
    if (showsSpinner_) HubHelper::dismiss();
}

// Registers the builder once per process; if it yields nothing the screen falls back to a bare
// view with no fields, and every field accessor then returns null.
void LoginVC::loadView() {
    if (!ui::Nib::contains(kClassName)) ui::Nib::registerNib(kClassName, &LoginVCNib::build);
    auto views = ui::Nib::instantiate(kClassName, this);
    setView(views.empty() ? ui::View::make(ui::Screen::main().bounds()) : views.front());
}

// Adds the cancel item, watches text changes, prefills the phone and sets the first enabled state
// of the login button.
void LoginVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("登录");

    auto cancel = ui::Button::make({0, 0, 40, 44});
    cancel->setTitle("取消", ui::ControlStateNormal);
    cancel->setTitleColor(colorWithHexString("#ff8000"), ui::ControlStateNormal);
    cancel->titleLabel()->setFont(gfx::Font::systemFont(16));
    cancel->setCancelControl(true);
    cancel->addTarget(this, &LoginVC::cancelButtonTouched, ui::ControlEventTouchUpInside);
    navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(cancel));

    std::weak_ptr<ui::ViewController> weak = sharedController();
    textObservation_ = base::NotificationCenter::defaultCenter().addObserver(
        ui::TextField::kTextDidChangeNotification, nullptr, [this, weak](const base::Notification& n) {
            // Text-change notifications come from every field in the app; the screen is checked
            // before this is touched and only its own two fields are acted on.
            if (weak.expired()) return;
            if (n.object == phoneField() || n.object == passwordField()) enableLoginButtonOrNot();
        });

    // Prefills the last account that logged in, so the check just after can already enable the
    // button.
    if (auto* phone = phoneField()) phone->setText(MUser::userLoginAccount().value_or(""));
    enableLoginButtonOrNot();
    // The form helper gets the fields only while both are still alive.
    if (auto phone = phoneField_.lock(), password = passwordField_.lock(); phone && password)
        form_.setFields({phone, password}, loginButton_);
}

// A touch ending anywhere on the view hides the keyboard.
void LoginVC::touchesEnded(const ui::Touches& touches) { endEditing(); }

void LoginVC::enableLoginButtonOrNot() {
    auto* button = loginButton();
    if (!button) return;
    // A null field counts as incomplete, so the button stays disabled.
    const bool complete = phoneField() && passwordField() && isPhoneNumber(phoneField()->text()) &&
                          !isEmptyString(passwordField()->text());
    setMainButtonEnabled(*button, complete);
}

void LoginVC::loginButtonTouched() { login(); }

void LoginVC::registerButtonTouched() {
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<RegisterVC>(), true);
}

void LoginVC::resetPasswordButtonTouched() {
    if (auto navigation = navigationController()) {
        navigation->pushViewController(std::make_shared<ResetPasswordVC>(), true);
    }
}

void LoginVC::wechatAuthButtonTouched() { wechatAuthLogin(); }

// Dismisses the navigation controller presented modally, closing the whole flow, not just this
// screen.
void LoginVC::cancelButtonTouched() {
    endEditing();
    dismissViewController(true);
}

// Each attempt uses a fresh MUser kept in user_, so the request is owned by this screen; the
// previous one, if any, is released by the assignment.
void LoginVC::login() {
    if (!phoneField() || !passwordField()) return;
    showsSpinner_ = true;
    HubHelper::show();
    user_ = std::make_shared<MUser>();
    std::weak_ptr<ui::ViewController> weak = sharedController();
    user_->loginWithUsername(phoneField()->text(), passwordField()->text(),
                             [this, weak](std::optional<base::Error> error) {
                                 // When the screen is already gone nothing more happens and user_
                                 // is not touched.
                                 if (weak.expired()) return;
                                 // Let go on a later turn: the model is still inside its own request.
                                 base::dispatchMain([held = std::move(user_)] {});
                                 handleLoginResult(error, std::nullopt);
                             });
}

// The WeChat login is run at class level with a weak presenter; if the screen is gone when it
// answers, the result is dropped.
void LoginVC::wechatAuthLogin() {
    showsSpinner_ = true;
    HubHelper::showLoadingWithMessage("登录中Zzz..");
    std::weak_ptr<ui::ViewController> weak = sharedController();
    MUser::loginWithWechatAuthInVC(
        weak, [weak](std::optional<PBUserWechatAuthInfo> auth, std::optional<base::Error> error) {
            auto self = std::static_pointer_cast<LoginVC>(weak.lock());
            if (self) self->handleLoginResult(error, auth);
        });
}

// Clears the spinner flag first because every branch below either dismisses the overlay or
// replaces it with a message.
void LoginVC::handleLoginResult(const std::optional<base::Error>& error,
                                const std::optional<PBUserWechatAuthInfo>& authInfo) {
    showsSpinner_ = false;
    if (!error) {
        HubHelper::dismiss();
        endEditing();
        dismissViewController(true);
        return;
    }
    // Only the server's own -1 means "bind a phone first"; a broken answer carries -1 as well.
    if (authInfo && error->domain == kApiErrorDomain && error->code == kWechatNeedsPhoneCode) {
        HubHelper::dismiss();
        pushRegisterVCWithWechatAuthInfo(authInfo);
        return;
    }
    // Any other failure, including a -1 from WeChat login without authorization, shows the error
    // and leaves the form as it was.
    HubHelper::showInfoWithError(*error);
}

// Registration gets the WeChat authorization so the new account can be tied to it.
void LoginVC::pushRegisterVCWithWechatAuthInfo(const std::optional<PBUserWechatAuthInfo>& authInfo) {
    if (auto navigation = navigationController()) {
        navigation->pushViewController(std::make_shared<RegisterVC>(authInfo), true);
    }
}

// Resigns both fields, since either may hold the keyboard.
void LoginVC::endEditing() {
    if (auto* phone = phoneField()) phone->resignFirstResponder();
    if (auto* password = passwordField()) password->resignFirstResponder();
}

}  // namespace tvk
