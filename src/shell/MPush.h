#pragma once

#include <string>

#include "platform/base/Types.h"
#include "platform/base/Value.h"

namespace tvk {

// Alias types the push service addresses this device and its member by.
inline constexpr const char* kPushAliasTypeDevice = "TovikaDeviceId";
inline constexpr const char* kPushAliasTypeUser = "TovikaUserId";

// The application's one front to the push client. Keeps no state: the client keeps its own.
class MPush {
  public:
    // Starts the client, registers the notification settings and binds the device alias. Once, at launch.
    static void initializeWithOptions(const base::ValueDict& launchOptions);
    static void registerDeviceToken(const base::Bytes& deviceToken);
    // Every remote notification: the client's own handling, then the tab frame's.
    static void receiveRemoteNotification(const base::ValueDict& userInfo);
    // The client's answers are not observed.
    static void addAlias(const std::string& alias, const std::string& type);
    static void removeAlias(const std::string& alias, const std::string& type);
};

}  // namespace tvk
