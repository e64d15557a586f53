/*
 * Wraps the push client. At launch it starts the client with the launch options and registers the
 * notification settings with the client and the application. It turns off the client's own alerts
 * and binds the device alias. Later, the application's device token and incoming notifications are
 * handed to the client. Each notification is then passed on to the tab frame.
 */
#include "shell/MPush.h"

#include "core/store/DeviceIdentifier.h"
#include "platform/sdk/Clients.h"
#include "platform/ui/Application.h"
#include "shell/AppConstants.h"
#include "shell/TabBarController.h"

namespace tvk {
namespace {

sdk::NotificationSettings notificationSettings() {
    // The accept action brings the application to the foreground.
    sdk::NotificationAction accept{"action1_identifier", "Accept",
                                   sdk::NotificationAction::Activation::Foreground};
    // The reject action runs in the background. It requires the device to be unlocked and is shown
    // as destructive.
    sdk::NotificationAction reject{"action2_identifier", "Reject",
                                   sdk::NotificationAction::Activation::Background};
    reject.authenticationRequired = true;
    reject.destructive = true;

    sdk::NotificationCategory category;
    category.identifier = "category1";
    category.defaultContextActions = {accept, reject};

    sdk::NotificationSettings settings;
    // Asks for badge, sound and alert permission together.
    settings.types = sdk::NotificationTypeBadge | sdk::NotificationTypeSound | sdk::NotificationTypeAlert;
    settings.categories = {category};
    return settings;
}

}  // namespace

void MPush::initializeWithOptions(const base::ValueDict& launchOptions) {
    auto client = sdk::Clients::push();
    // The client must be started before anything is registered with it.
    client->start(umengKey(), launchOptions);
    client->registerForRemoteNotifications(notificationSettings());
    // The device token and the notifications come through the application once it is registered.
    ui::Application::shared().registerForRemoteNotifications();
    client->setLogEnabled(false);
    client->setBadgeClearEnabled(true);
    // The tab frame decides what to show; the client shows nothing itself.
    client->setAutoAlertEnabled(false);
    // The alias is bound only when a device identifier is available.
    if (auto udid = mx_udid()) addAlias(*udid, kPushAliasTypeDevice);
}

void MPush::registerDeviceToken(const base::Bytes& deviceToken) {
    sdk::Clients::push()->registerDeviceToken(deviceToken);
}

void MPush::receiveRemoteNotification(const base::ValueDict& userInfo) {
    sdk::Clients::push()->receiveRemoteNotification(userInfo);
    // The client sees the notification first, and then the tab frame decides what to show.
    TabBarController::instance()->handlePushNotificationWithUserInfo(userInfo);
}

void MPush::addAlias(const std::string& alias, const std::string& type) {
    // The completion is empty, so a failed alias change goes unnoticed.
    sdk::Clients::push()->addAlias(alias, type, [](std::optional<base::Error>) {});
}

void MPush::removeAlias(const std::string& alias, const std::string& type) {
    sdk::Clients::push()->removeAlias(alias, type, [](std::optional<base::Error>) {});
}

}  // namespace tvk
