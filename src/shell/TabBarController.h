#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/util/StrongObjects.h"
#include "platform/base/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "proto/Article.pb.h"

namespace tvk {

// What a remote-notification payload carries, read defensively: anything of another type is missing.
struct PushPayload {
    // aps.alert: text, or the "body" of an alert dictionary.
    std::string alert;
    // "url" when it is text.
    std::string url;
    // "aid" as a number or as decimal text; 0 when missing, unreadable or beyond 32 bits.
    int32_t articleId = 0;

    static PushPayload read(const base::ValueDict& userInfo);
};

// The application's main frame: four tabs, each a navigation controller of its own, inside one more
// navigation controller (bar hidden) through which full-screen pages are pushed over the tabs.
class TabBarController : public ui::TabBarController,
                         public ui::TabBarControllerDelegate,
                         public ui::AlertViewDelegate,
                         public MXObject {
  public:
    static constexpr const char* kOfferTitle = "Tovika";
    static constexpr const char* kOfferLater = "稍后再看";
    static constexpr const char* kOfferRead = "立即阅读";

    static std::shared_ptr<TabBarController> instance();
    // Whether the frame was made already (instance() makes it).
    static bool hasInstance();
    // A new navigation controller around the frame, styled like the tabs'; the delegate calls it once.
    static std::shared_ptr<ui::NavigationController> navigationController();

    // The navigation controller that holds the frame, once it is shown.
    std::shared_ptr<ui::NavigationController> containerNavigationController() const;

    void setSelectedIndex(size_t index) override;
    void viewWillAppear(bool animated) override;

    // One remote notification: offers the notified article while the app is active, else opens an
    // http(s) link.
    void handlePushNotificationWithUserInfo(const base::ValueDict& userInfo);

    // The last notification handled, and the article it offered.
    const base::ValueDict& userInfo() const { return userInfo_; }
    const std::shared_ptr<const PBArticle>& pushArticle() const { return pushArticle_; }
    ui::ViewController* beforeVC() const { return beforeVC_.lock().get(); }

    TabBarController();

  private:
    void initialize();
    void getArticleWithId(int32_t articleId, const std::string& title, const base::ValueDict& userInfo);

    void didSelectViewController(ui::TabBarController& tabs, ui::ViewController& vc) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    struct Offer {
        base::ValueDict userInfo;
        std::shared_ptr<const PBArticle> article;
    };

    base::ValueDict userInfo_;
    std::shared_ptr<const PBArticle> pushArticle_;
    std::weak_ptr<ui::ViewController> beforeVC_;
    // Each shown offer keeps its own payload and article, so close notifications never mix.
    std::map<const ui::AlertView*, Offer> offers_;
};

// A tab screen that scrolls its main list to the top when its selected tab is tapped again.
class ResetsContentOffset {
  public:
    virtual ~ResetsContentOffset() = default;
    virtual void viewControllerResetContentOffset(ui::ViewController& viewController) = 0;
};

}  // namespace tvk
