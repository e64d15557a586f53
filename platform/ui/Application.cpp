/*
 * Holds the process-wide application object: its lifecycle state, the status bar view, a deadline
 * before which input events are ignored, and URL opening limited to schemes registered as
 * installed. Lifecycle changes call the delegate first and post the matching notification after,
 * changing state between the will and did steps. Device tokens and remote notifications are posted
 * to the main run loop and handled on a later turn.
 */
#include "platform/ui/Application.h"

#include <algorithm>
#include <cctype>

#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Testing.h"
#include "platform/ui/StatusBarView.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

// The scheme of a URL in lower case; empty when there is none.
std::string schemeOf(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme = url.substr(0, colon);
    for (char c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    }
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

}  // namespace

Application& Application::shared() {
    static Application* app = [] {
        auto* a = new Application();
        // A test reset assigns a fresh Application in place, dropping the delegate, windows and
        // status bar.
        base::testing::registerReset([a] { *a = Application(); });
        return a;
    }();
    return *app;
}

const std::shared_ptr<StatusBarView>& Application::statusBarView() {
    if (!statusBar_) {
        // Created on first use, taking on the hidden state set so far.
        statusBar_ = std::make_shared<StatusBarView>();
        statusBar_->setAutoresizingMask(AutoresizingFlexibleWidth);
        statusBar_->setHidden(statusBarHidden_);
    }
    // Stretched to the key window's width on every call, so it follows that window's size.
    if (auto key = keyWindow_.lock())
        statusBar_->setFrame({0, 0, key->bounds().width(), StatusBarView::kHeight});
    return statusBar_;
}

void Application::setStatusBarStyle(StatusBarStyle style) {
    statusBarStyle_ = style;
    if (statusBar_) statusBar_->setNeedsDisplay();
}

void Application::setStatusBarHidden(bool hidden) {
    statusBarHidden_ = hidden;
    if (statusBar_) statusBar_->setHidden(hidden);
}

void Application::ignoreInteractionEventsFor(base::TimeInterval duration) {
    // Taking the maximum means a shorter request cannot cut a longer one short. For example, 2 s
    // and then 1 s still ignores for the full 2 s.
    ignoringUntil_ = std::max(ignoringUntil_, base::uptime() + duration);
}

bool Application::isIgnoringInteractionEvents() const { return isIgnoringInteractionEvents(base::uptime()); }

bool Application::isIgnoringInteractionEvents(base::TimeInterval madeAt) const {
    // Events are judged by when they were made, so ones queued during the pause are still ignored
    // after it ends.
    return madeAt < ignoringUntil_;
}

bool Application::launch(const base::Value& launchOptions) {
    bool ok = delegate_ ? delegate_->didFinishLaunching(launchOptions) : true;
    // The app becomes active even when the delegate reports that launching failed.
    state_ = ApplicationState::Active;
    if (delegate_) delegate_->didBecomeActive();
    base::NotificationCenter::defaultCenter().post(kDidBecomeActiveNotification, this);
    return ok;
}

void Application::enterBackground() {
    // Entering the background twice sends the calls only once.
    if (state_ == ApplicationState::Background) return;
    auto& center = base::NotificationCenter::defaultCenter();
    if (delegate_) delegate_->willResignActive();
    center.post(kWillResignActiveNotification, this);
    state_ = ApplicationState::Background;
    if (delegate_) delegate_->didEnterBackground();
    center.post(kDidEnterBackgroundNotification, this);
}

void Application::enterForeground() {
    // Only an app in the background comes back; otherwise nothing is sent.
    if (state_ != ApplicationState::Background) return;
    auto& center = base::NotificationCenter::defaultCenter();
    if (delegate_) delegate_->willEnterForeground();
    center.post(kWillEnterForegroundNotification, this);
    state_ = ApplicationState::Active;
    if (delegate_) delegate_->didBecomeActive();
    center.post(kDidBecomeActiveNotification, this);
}

bool Application::handleOpenURL(const std::string& url, const std::string& sourceApplication) {
    // Without a delegate, the URL is not handled.
    return delegate_ && delegate_->openURL(url, sourceApplication);
}

// The delegate in place when the delivery runs hears it; a token before registering is dropped.
void Application::deliverDeviceToken(const base::Bytes& deviceToken) {
    base::RunLoop::main().post([deviceToken] {
        auto& app = shared();
        // The registration flag is checked when the delivery runs, not when the token arrives.
        if (app.registeredForRemote_ && app.delegate_)
            app.delegate_->didRegisterForRemoteNotificationsWithDeviceToken(deviceToken);
    });
}

void Application::deliverRemoteNotification(const base::ValueDict& userInfo) {
    base::RunLoop::main().post([userInfo] {
        // The delegate pointer is copied, so it stays valid during the call even if the delegate
        // is replaced.
        if (auto delegate = shared().delegate_) delegate->didReceiveRemoteNotification(userInfo);
    });
}

bool Application::canOpenURL(const std::string& url) const {
    std::string scheme = schemeOf(url);
    // The lower-cased scheme is looked up among the installed schemes; a URL without a scheme
    // cannot be opened.
    return !scheme.empty() && installed_.count(scheme) > 0;
}

bool Application::openURL(const std::string& url) {
    if (!canOpenURL(url)) return false;
    // Every URL that can be opened is recorded. Only http and https are handed to the opener,
    // whose answer is returned; other schemes report success.
    opened_.push_back(url);
    const std::string scheme = schemeOf(url);
    if (opener_ && (scheme == "http" || scheme == "https")) return opener_->openURL(url);
    return true;
}

}  // namespace ui
