#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Error.h"
#include "platform/base/Types.h"
#include "platform/base/Value.h"

namespace sdk {

// What a notification may do on arrival, combined as bits.
enum NotificationType : unsigned {
    NotificationTypeNone = 0,
    NotificationTypeBadge = 1 << 0,
    NotificationTypeSound = 1 << 1,
    NotificationTypeAlert = 1 << 2,
};

struct NotificationAction {
    enum class Activation { Foreground, Background };

    std::string identifier;
    std::string title;
    Activation activation = Activation::Background;
    bool authenticationRequired = false;
    bool destructive = false;

    bool operator==(const NotificationAction&) const = default;
};

struct NotificationCategory {
    std::string identifier;
    // Shown where the system has room for every action.
    std::vector<NotificationAction> defaultContextActions;
    // Shown where it has room for two at most; empty means the first two of the default context.
    std::vector<NotificationAction> minimalContextActions;

    bool operator==(const NotificationCategory&) const = default;
};

struct NotificationSettings {
    unsigned types = NotificationTypeNone;
    std::vector<NotificationCategory> categories;

    bool operator==(const NotificationSettings&) const = default;
};

// The push service's client: registers the device, takes what the system delivers and keeps the aliases
// under which the service addresses this device. Main thread only. Answers come later, never inside the call.
class PushClient {
  public:
    using AliasCompletion = std::function<void(std::optional<base::Error>)>;

    virtual ~PushClient() = default;

    virtual void start(const std::string& appKey, const base::ValueDict& launchOptions);
    virtual void registerForRemoteNotifications(const NotificationSettings& settings);
    virtual void registerDeviceToken(const base::Bytes& deviceToken);
    // Every remote notification the application receives, and the one the member opened.
    virtual void receiveRemoteNotification(const base::ValueDict& userInfo) = 0;
    virtual void sendClickReport(const base::ValueDict& userInfo) = 0;

    virtual void addAlias(const std::string& alias, const std::string& type, AliasCompletion completion) = 0;
    virtual void removeAlias(const std::string& alias, const std::string& type,
                             AliasCompletion completion) = 0;

    void setLogEnabled(bool enabled) { logEnabled_ = enabled; }
    void setBadgeClearEnabled(bool enabled) { badgeClearEnabled_ = enabled; }
    // Off: the client shows nothing itself when a notification arrives in the foreground.
    void setAutoAlertEnabled(bool enabled) { autoAlertEnabled_ = enabled; }

    bool isStarted() const { return started_; }
    const std::optional<NotificationSettings>& registeredSettings() const { return settings_; }
    const std::optional<base::Bytes>& deviceToken() const { return deviceToken_; }
    bool logEnabled() const { return logEnabled_; }
    bool badgeClearEnabled() const { return badgeClearEnabled_; }
    bool autoAlertEnabled() const { return autoAlertEnabled_; }

  private:
    bool started_ = false;
    std::optional<NotificationSettings> settings_;
    std::optional<base::Bytes> deviceToken_;
    bool logEnabled_ = true;
    bool badgeClearEnabled_ = false;
    bool autoAlertEnabled_ = true;
};

}  // namespace sdk
