#include <algorithm>

#include "accounts/AboutVC.h"
#include "accounts/AreaPickView.h"
#include "accounts/AvatarVC.h"
#include "accounts/BindingVC.h"
#include "accounts/ChangePasswordVC.h"
#include "accounts/IDCardVC.h"
#include "accounts/LoginVC.h"
#include "accounts/MUser.h"
#include "accounts/RegisterVC.h"
#include "accounts/SettingVC.h"
#include "accounts/TextInputVC.h"
#include "accounts/UserInfoVC.h"
#include "core/net/TVKURL.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/PhotoFolderViewController.h"
#include "platform/ui/Window.h"
#include "shell/Tour.h"
#include "widgets/HLumaro.h"

namespace tvk {
namespace {

// A stop before may have left a region picker up (it lies on the window, where the walker does not
// look); each stop starts without one.
void removeRegionPicker() {
    if (auto window = AreaPickView::keyWindow()) {
        for (const auto& view : std::vector<std::shared_ptr<ui::View>>(window->subviews())) {
            if (std::dynamic_pointer_cast<AreaPickView>(view)) view->removeFromSuperview();
        }
    }
}

// The stops that need a member come first; the first that needs none logs out again.
void startLoggedOut() {
    if (MUser::currentUser()) MUser::logout();
    removeRegionPicker();
}

// The login flow presented over the frame, as every caller presents it.
std::shared_ptr<ui::NavigationController> openLoginFlow(TourContext& context) {
    startLoggedOut();
    auto flow = LoginVC::instanceNavigationController();
    if (auto main = context.mainNavigation()) main->presentViewController(flow, false);
    context.settle(0.1);
    return flow;
}

void tapText(TourContext& context, const std::string& text) {
    if (ui::View* view = context.driver().findByText(text)) context.driver().tap(view);
    context.settle(0.5);
}

void typeInto(TourContext& context, ui::View* field, const std::string& text) {
    if (!field) return;
    context.driver().tap(field);
    context.driver().typeText(text);
}

constexpr size_t kHomeTab = 0;

// Pushed on the Home tab's stack, as its tiles push them: under the tab's orange bar, without the tab
// bar. The stack it lands on, if any.
std::shared_ptr<ui::NavigationController> pushOnMain(TourContext& context,
                                                     const std::shared_ptr<ui::ViewController>& screen) {
    removeRegionPicker();
    auto home = context.selectTab(kHomeTab);
    if (!home) return nullptr;
    screen->setHidesBottomBarWhenPushed(true);
    home->pushViewController(screen, false);
    return home;
}

// Pushed from the settings screen, itself pushed from the Home tab.
void pushFromSettings(TourContext& context, const std::shared_ptr<ui::ViewController>& screen) {
    if (auto home = pushOnMain(context, std::make_shared<SettingVC>()))
        home->pushViewController(screen, false);
}

// The avatar screen of a logged-in member with its photo sheet up; false when the login failed.
bool openAvatarSheet(TourContext& context) {
    if (!context.logIn()) return false;
    auto avatar = std::make_shared<AvatarVC>();
    pushOnMain(context, avatar);
    context.settle(0.8);
    avatar->changeButtonTouched();
    return true;
}

// The identity-card screen of a sample member, once the server's record is shown.
std::shared_ptr<IDCardVC> openIdCard(TourContext& context, const std::string& phone,
                                     const std::string& password) {
    if (!context.logIn(phone, password)) return nullptr;
    auto screen = std::make_shared<IDCardVC>();
    pushOnMain(context, screen);
    context.waitUntil([&screen] { return screen->cardInfo() != nullptr; });
    return screen;
}

}  // namespace

void addAccountsTourStops(Tour& tour) {
    // The profile of the first sample member, logged in for these stops.
    tour.add("accounts-profile", [](TourContext& context) {
        if (!context.logIn()) return;
        pushFromSettings(context, std::make_shared<UserInfoVC>());
    });
    tour.add("accounts-profile-region", [](TourContext& context) {
        if (!context.logIn()) return;
        auto profile = std::make_shared<UserInfoVC>();
        pushFromSettings(context, profile);
        context.settle(0.8);
        profile->didSelectRowAtIndexPath(*profile->tableView(), {1, 3});
    });
    tour.add("accounts-profile-choice", [](TourContext& context) {
        if (!context.logIn()) return;
        auto profile = std::make_shared<UserInfoVC>();
        pushFromSettings(context, profile);
        context.settle(0.8);
        profile->didSelectRowAtIndexPath(*profile->tableView(), {1, 5});
    });
    tour.add("accounts-settings", [](TourContext& context) {
        if (!context.logIn()) return;
        pushOnMain(context, std::make_shared<SettingVC>());
    });
    tour.add("accounts-settings-logout", [](TourContext& context) {
        if (!context.logIn()) return;
        auto settings = std::make_shared<SettingVC>();
        pushOnMain(context, settings);
        settings->logoutButtonTouched();
    });
    tour.add("accounts-settings-clear-cache", [](TourContext& context) {
        if (!context.logIn()) return;
        auto settings = std::make_shared<SettingVC>();
        pushOnMain(context, settings);
        settings->clearUsedCache();
    });
    tour.add("accounts-avatar", [](TourContext& context) {
        if (!context.logIn()) return;
        pushOnMain(context, std::make_shared<AvatarVC>());
    });
    tour.add("accounts-avatar-change", [](TourContext& context) { openAvatarSheet(context); });
    // The photo library: the pictures of the folder the app was pointed at (scripts/run draws samples).
    tour.add("accounts-photo-library", [](TourContext& context) {
        if (!openAvatarSheet(context)) return;
        context.settle(0.5);
        tapText(context, "从相册中选择");
        // The thumbnails are decoded off the main thread.
        context.waitUntil([] {
            auto window = ui::Application::shared().keyWindow();
            auto root = std::dynamic_pointer_cast<ui::ViewController>(window ? window->rootViewController()
                                                                             : nullptr);
            auto picker = std::dynamic_pointer_cast<ui::NavigationController>(
                root ? root->presentedViewController() : nullptr);
            auto grid = std::dynamic_pointer_cast<ui::PhotoFolderViewController>(
                picker ? picker->topViewController() : nullptr);
            if (!grid) return false;
            return std::all_of(grid->tiles().begin(), grid->tiles().end(),
                               [](const auto& tile) { return tile->image().has_value(); });
        });
    });
    tour.add("accounts-text-input", [](TourContext& context) {
        auto editor = std::make_shared<TextInputVC>();
        editor->setTitle("昵称");
        editor->setText("读者小王");
        pushFromSettings(context, editor);
    });
    // The identity card: not sent yet, sent and under review, and sent back by the review.
    tour.add("accounts-idcard-unbound",
             [](TourContext& context) { openIdCard(context, "13900139000", "tovika456"); });
    tour.add("accounts-idcard-reviewing", [](TourContext& context) {
        auto screen = openIdCard(context, "13900139000", "tovika456");
        if (!screen) return;
        // The member's photo of the card, as the library would give it.
        std::optional<ui::Image> photo;
        bool fetched = false;
        HLumaro::getImageWithURL(TVKURL::apiUrl("images/card/ajie.png"), [&](std::optional<ui::Image> image) {
            photo = std::move(image);
            fetched = true;
        });
        context.waitUntil([&fetched] { return fetched; });
        if (!photo) return;
        ui::ImagePickerController::setImageSupplier([photo](ui::ImagePickerSourceType) { return photo; });
        typeInto(context, screen->cardView()->nameField(), "王小杰");
        screen->cardView()->nameField()->resignFirstResponder();
        context.driver().tap(screen->cardView()->cardImageButton());
        context.settle(0.5);
        tapText(context, "从相册中选择");
        context.waitUntil([&screen] { return screen->prechangeImage().has_value(); });
        ui::ImagePickerController::setImageSupplier(nullptr);
        context.settle(0.5);
        context.driver().tap(screen->cardView()->doneButton());
        context.waitUntil([&screen] { return screen->cardView()->status() == 2; });
        // The success message has gone.
        context.settle(2.5);
    });
    tour.add("accounts-idcard-rejected", [](TourContext& context) {
        auto screen = openIdCard(context, "13700137000", "tovika789");
        if (!screen) return;
        // The card photo sent before, downloaded into the member's own store.
        context.waitUntil([&screen] {
            auto shown = screen->cardView()->cardImageButton()->imageForState(ui::ControlStateNormal);
            return shown && shown->name() != "user_img_idCard";
        });
    });
    tour.add("accounts-region-picker", [](TourContext& context) {
        // Over the profile, where a member picks a place, rather than over the Home tab's first-run guide.
        if (!context.logIn()) return;
        pushFromSettings(context, std::make_shared<UserInfoVC>());
        context.settle(0.8);
        AreaPickView::showWithTitle(
            "所在地", 3, {base::Value("广东省"), base::Value("深圳市"), base::Value("南山区")}, nullptr);
    });
    tour.add("accounts-settings-logged-out", [](TourContext& context) {
        startLoggedOut();
        pushOnMain(context, std::make_shared<SettingVC>());
    });
    tour.add("accounts-about", [](TourContext& context) {
        removeRegionPicker();
        pushFromSettings(context, std::make_shared<AboutVC>());
    });
    tour.add("accounts-login", [](TourContext& context) { openLoginFlow(context); });
    tour.add("accounts-login-keyboard", [](TourContext& context) {
        auto flow = openLoginFlow(context);
        auto login = std::dynamic_pointer_cast<LoginVC>(flow->topViewController());
        if (!login) return;
        // The flow fills in the phone last used to log in.
        if (login->phoneField()->text().empty())
            typeInto(context, login->phoneField(), TourContext::kSampleMemberPhone);
        typeInto(context, login->passwordField(), "secret");
    });
    tour.add("accounts-register", [](TourContext& context) {
        openLoginFlow(context);
        tapText(context, "注册账号");
    });
    // The choice a plain registration asks about before it sends anything.
    tour.add("accounts-register-tips", [](TourContext& context) {
        auto flow = openLoginFlow(context);
        tapText(context, "注册账号");
        auto screen = std::dynamic_pointer_cast<RegisterVC>(flow->topViewController());
        if (!screen) return;
        typeInto(context, screen->phoneField(), "13600136000");
        typeInto(context, screen->codeField(), "246810");
        typeInto(context, screen->passwordField(), "secret");
        context.window().endEditing(true);
        context.settle(0.5);
        context.driver().tap(screen->doneButton());
    });
    tour.add("accounts-phone-binding", [](TourContext& context) {
        auto flow = openLoginFlow(context);
        // Where a first WeChat login lands: registration carrying the WeChat authorisation.
        PBUserWechatAuthInfo auth;
        auth.set_accesstoken("tour");
        auth.set_openid("tour");
        auth.set_unionid("tour");
        flow->pushViewController(std::make_shared<RegisterVC>(auth), false);
    });
    tour.add("accounts-licence", [](TourContext& context) {
        openLoginFlow(context);
        tapText(context, "注册账号");
        tapText(context, "《软件许可及服务协议》");
    });
    tour.add("accounts-reset-password", [](TourContext& context) {
        openLoginFlow(context);
        tapText(context, "忘记密码？");
    });
    tour.add("accounts-change-password",
             [](TourContext& context) { pushFromSettings(context, std::make_shared<ChangePasswordVC>()); });
    tour.add("accounts-binding",
             [](TourContext& context) { pushFromSettings(context, std::make_shared<BindingVC>()); });
}

}  // namespace tvk
