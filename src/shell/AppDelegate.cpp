/*
 * Starts the application. didFinishLaunching builds the window and shows either the launch screen
 * or the main frame. It then subscribes to token errors and starts push, sharing and the launch
 * work. loadMainVC puts the tab frame in as root and, on a first run, presents the welcome pages
 * shortly after. Opened URLs and push callbacks go straight to the sharing and push clients.
 */
#include "shell/AppDelegate.h"

#include "accounts/MUser.h"
#include "core/net/TVKConnection.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Screen.h"
#include "shell/AppConfig.h"
#include "shell/LaunchVC.h"
#include "shell/MGlobal.h"
#include "shell/MPush.h"
#include "shell/MShare.h"
#include "shell/TabBarController.h"
#include "shell/WelcomeVC.h"
#include "widgets/HubHelper.h"
#include "widgets/ViewHooks.h"

namespace tvk {

bool AppDelegate::didFinishLaunching(const base::Value& launchOptions) {
    installViewHooks();
    window_ = ui::Window::make(ui::Screen::main().bounds());
    window_->makeKeyAndVisible();

    // Once the intro guide has been shown, the launch screen runs first and its completion loads
    // the main frame. Otherwise the main frame loads at once.
    if (MGlobal::didShowIntroGuide()) {
        auto launch = std::make_shared<LaunchVC>();
        std::weak_ptr<AppDelegate> weak = weak_from_this();
        launch->setLaunchCompletionBlock([weak] {
            if (auto self = weak.lock()) self->loadMainVC();
        });
        window_->setRootViewController(launch);
    } else {
        loadMainVC();
    }

    addNotification();
    // Options that aren't a dictionary become an empty one.
    const base::ValueDict* options = launchOptions.dict();
    MPush::initializeWithOptions(options ? *options : base::ValueDict{});
    MShare::start();
    // Launch work runs last, after push and sharing have started.
    AppConfig::prepareForAppLaunch();
    return true;
}

bool AppDelegate::openURL(const std::string& url, const std::string& sourceApplication) {
    return MShare::handleOpenURL(url);
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const base::Bytes& deviceToken) {
    MPush::registerDeviceToken(deviceToken);
}

void AppDelegate::didReceiveRemoteNotification(const base::ValueDict& userInfo) {
    MPush::receiveRemoteNotification(userInfo);
}

void AppDelegate::loadMainVC() {
    window_->setRootViewController(TabBarController::navigationController());
    // On later runs the main frame is all there is; only the first run presents the welcome pages.
    if (MGlobal::didShowIntroGuide()) return;
    auto welcome = std::make_shared<WelcomeVC>();
    std::weak_ptr<ui::Window> weakWindow = window_;
    // Deferred by kWelcomeDelay, so the new root is in place before it presents. The block keeps
    // the welcome screen alive but holds the window only weakly.
    base::dispatchMainAfter(kWelcomeDelay, [weakWindow, welcome] {
        auto window = weakWindow.lock();
        if (!window) return;
        if (auto root = std::dynamic_pointer_cast<ui::ViewController>(window->rootViewController())) {
            root->presentViewController(welcome, true);
        }
    });
}

void AppDelegate::addNotification() {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    tokenErrorObservation_ = base::NotificationCenter::defaultCenter().addObserver(
        kUserTokenErrorNotificationKey, nullptr, [weak](const base::Notification& notification) {
            if (auto self = weak.lock()) self->userTokenErrorNotification(notification);
        });
}

void AppDelegate::userTokenErrorNotification(const base::Notification& notification) {
    const base::Error* error = notification.userInfo["error"].error();
    // Only errors with code -4001 or -4002 log the member out; other codes and a missing error are
    // ignored.
    if (!error || (error->code != -4001 && error->code != -4002)) return;
    HubHelper::showErrorWithError(*error);
    MUser::logout();
    // With no tab frame there is no stack to pop back to its root.
    if (!TabBarController::hasInstance()) return;
    if (auto nav = TabBarController::instance()->containerNavigationController())
        nav->popToRootViewController(true);
}

}  // namespace tvk
