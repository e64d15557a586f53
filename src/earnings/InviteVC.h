#pragma once

#include <memory>

#include "earnings/InviteHeader.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"
#include "platform/web/WebView.h"

namespace tvk {

// "邀请": the member's invite code and figures, the invite introduction and the two ways to invite.
// The figures change only at login and logout.
class InviteVC : public ui::ViewController, public web::WebViewNavigationDelegate {
  public:
    static constexpr double kButtonsHeight = 105;

    const std::shared_ptr<InviteHeader>& header() const { return header_; }
    // Made when the tab first shows.
    const std::shared_ptr<web::WebView>& webView() const { return webView_; }
    const std::shared_ptr<ui::Button>& inviteButton() const { return inviteButton_; }
    const std::shared_ptr<ui::Button>& skillsButton() const { return skillsButton_; }

    void refreshViewWithLoginOrLogout();
    void openShareView();
    void presentLoginVC();
    void pushSkills();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    // The introduction is the server's: its links open inside it when tapped, nothing else does.
    void decidePolicyForNavigationAction(web::WebView& webView, const web::NavigationAction& action,
                                         std::function<void(web::NavigationPolicy)> decisionHandler) override;

  private:
    void addNotifications();
    void loadIntroduction();

    std::shared_ptr<InviteHeader> header_;
    std::shared_ptr<web::WebView> webView_;
    std::shared_ptr<ui::Button> inviteButton_;
    std::shared_ptr<ui::Button> skillsButton_;
    base::Observation loginObservation_;
    base::Observation logoutObservation_;
    // The next main-frame navigation asked about is the introduction's own load.
    bool loadingIntroduction_ = false;
};

}  // namespace tvk
