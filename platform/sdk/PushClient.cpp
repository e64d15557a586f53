/*
 * Records the start, the registered settings and the device token; each call replaces what an
 * earlier one stored.
 */
#include "platform/sdk/PushClient.h"

namespace sdk {

void PushClient::start(const std::string& appKey, const base::ValueDict& launchOptions) { started_ = true; }

void PushClient::registerForRemoteNotifications(const NotificationSettings& settings) {
    settings_ = settings;
}

void PushClient::registerDeviceToken(const base::Bytes& deviceToken) { deviceToken_ = deviceToken; }

}  // namespace sdk
