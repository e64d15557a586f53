#pragma once

#include <memory>

#include "platform/base/NotificationCenter.h"
#include "platform/base/Types.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace tvk {

// The application's delegate: the key window, the first screen, the token-error reaction and the
// callbacks for opened URLs and remote notifications. Nothing happens on the other life-cycle calls.
class AppDelegate : public ui::ApplicationDelegate, public std::enable_shared_from_this<AppDelegate> {
  public:
    static constexpr base::TimeInterval kWelcomeDelay = 0.2;

    bool didFinishLaunching(const base::Value& launchOptions) override;
    bool openURL(const std::string& url, const std::string& sourceApplication) override;
    std::shared_ptr<ui::Window> window() const override { return window_; }

    void didRegisterForRemoteNotificationsWithDeviceToken(const base::Bytes& deviceToken) override;
    void didReceiveRemoteNotification(const base::ValueDict& userInfo) override;

    // The main frame, and the welcome pages on the first run.
    void loadMainVC();
    void addNotification();
    void userTokenErrorNotification(const base::Notification& notification);

  private:
    std::shared_ptr<ui::Window> window_;
    base::Observation tokenErrorObservation_;
};

}  // namespace tvk
