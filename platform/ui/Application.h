#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/base/Types.h"
#include "platform/base/Value.h"
#include "platform/ui/URLOpener.h"

namespace ui {

class StatusBarView;
class Window;

enum class ApplicationState { Active, Inactive, Background };
enum class StatusBarStyle { Default, LightContent };

// The application's delegate: the life-cycle calls the platform makes.
class ApplicationDelegate {
  public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunching(const base::Value& launchOptions) { return true; }
    virtual void didBecomeActive() {}
    virtual void willResignActive() {}
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}
    // Another app opened this one with a URL; true when handled.
    virtual bool openURL(const std::string& url, const std::string& sourceApplication) { return false; }
    // The system registered this device for remote notifications: the token the push service needs.
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(const base::Bytes& deviceToken) {}
    // A remote notification arrived while running, or the member opened one: its payload.
    virtual void didReceiveRemoteNotification(const base::ValueDict& userInfo) {}
    virtual std::shared_ptr<Window> window() const { return nullptr; }
};

// The running application: its delegate, key window, state, status bar and the URLs it opens.
// Other apps are a table of URL schemes that are "installed" (the desktop host and tests set it).
class Application {
  public:
    static constexpr const char* kDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
    static constexpr const char* kWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
    static constexpr const char* kDidEnterBackgroundNotification =
        "UIApplicationDidEnterBackgroundNotification";
    static constexpr const char* kWillEnterForegroundNotification =
        "UIApplicationWillEnterForegroundNotification";

    static Application& shared();

    const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }

    std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
    void setKeyWindow(std::weak_ptr<Window> window) { keyWindow_ = std::move(window); }

    ApplicationState applicationState() const { return state_; }

    // Life cycle, driven by the host: launch (then active), background, foreground, a URL from outside.
    bool launch(const base::Value& launchOptions = {});
    void enterBackground();
    void enterForeground();
    bool handleOpenURL(const std::string& url, const std::string& sourceApplication = {});
    // Remote notifications: the app asks to be registered; the host (or a test) then delivers the
    // device token and each notification, which reach the delegate on the main loop, later.
    void registerForRemoteNotifications() { registeredForRemote_ = true; }
    bool isRegisteredForRemoteNotifications() const { return registeredForRemote_; }
    void deliverDeviceToken(const base::Bytes& deviceToken);
    void deliverRemoteNotification(const base::ValueDict& userInfo);

    // Opening another app: only a URL whose scheme is installed opens; it is recorded, and a web link
    // goes on to the outside opener when one is installed.
    bool canOpenURL(const std::string& url) const;
    bool openURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return opened_; }
    void setInstalledSchemes(std::set<std::string> schemes) { installed_ = std::move(schemes); }
    const std::set<std::string>& installedSchemes() const { return installed_; }
    void setURLOpener(std::shared_ptr<URLOpener> opener) { opener_ = std::move(opener); }

    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style);
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden);
    // The drawn status bar, as wide as the key window; pictures of the key window show it on top.
    const std::shared_ptr<StatusBarView>& statusBarView();
    bool isNetworkActivityIndicatorVisible() const { return networkActivity_; }
    void setNetworkActivityIndicatorVisible(bool visible) { networkActivity_ = visible; }
    int applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(int badge) { badge_ = badge; }

    // As on the phone, a touch that begins while a screen, card or sheet moves in or out reaches
    // nothing: each animated transition holds touches off from now to its own scheduled end. A span on
    // the clock rather than a begin/end pair, so a transition cut short or freed can never leave the
    // app deaf; on the clock that never steps back, so a wall clock set back cannot lengthen it.
    void ignoreInteractionEventsFor(base::TimeInterval duration);
    bool isIgnoringInteractionEvents() const;
    // Whether an event the person made at `madeAt` (on that clock) reaches nothing: a click made during a
    // transition is held off though the app, busy, reads it only after the transition's end.
    bool isIgnoringInteractionEvents(base::TimeInterval madeAt) const;

  private:
    std::shared_ptr<ApplicationDelegate> delegate_;
    std::weak_ptr<Window> keyWindow_;
    ApplicationState state_ = ApplicationState::Inactive;
    std::set<std::string> installed_{"http", "https"};
    std::vector<std::string> opened_;
    std::shared_ptr<URLOpener> opener_;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool statusBarHidden_ = false;
    std::shared_ptr<StatusBarView> statusBar_;
    bool registeredForRemote_ = false;
    bool networkActivity_ = false;
    int badge_ = 0;
    base::TimeInterval ignoringUntil_ = 0;
};

}  // namespace ui
