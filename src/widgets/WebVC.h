#pragma once

#include <memory>
#include <string>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "platform/web/WebView.h"

namespace tvk {

// Whether the web page screen may load the address: http, https, or a file of the application package.
// Addresses come from the server, so anything else is ignored.
bool isLoadableWebAddress(const std::string& address);

// The one screen that shows web content. It shows the caller's title until a page has loaded and then
// the page's own; the back item walks the page's history and a close item shows while there is history.
class WebVC : public ui::ViewController,
              public web::WebViewNavigationDelegate,
              public ui::ScrollViewDelegate {
  public:
    static constexpr const char* kCloseTitle = "关闭";

    // URL mode: the form every caller uses and the one subclasses build on.
    WebVC(std::string title, std::string urlString);
    // URL mode without a title.
    static std::shared_ptr<WebVC> withURL(std::string url);
    // HTML mode: the markup is loaded with no base address.
    static std::shared_ptr<WebVC> withContent(std::string title, std::string html);
    ~WebVC() override;

    bool disableGoBack() const { return disableGoBack_; }
    // When set, back always closes the screen, whatever the history. Set before the push.
    void setDisableGoBack(bool disable) { disableGoBack_ = disable; }

    // Valid once the view has loaded.
    const std::shared_ptr<web::WebView>& webView() const { return webView_; }
    const std::shared_ptr<ui::BarButtonItem>& closeButtonItem() const { return closeButtonItem_; }
    const std::string& urlString() const { return url_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    // Subclasses that override this call the base first: it keeps the title and the left items.
    void didFinishNavigation(web::WebView& webView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

    void leftItemTouched();
    void closeItemTouched();
    void updateNavigationItems();

  private:
    struct HTMLMode {};
    WebVC(HTMLMode, std::string title, std::string html);

    std::string url_;
    std::string htmlString_;
    bool urlOrHtml_ = true;
    bool disableGoBack_ = false;
    std::shared_ptr<ui::BarButtonItem> closeButtonItem_;
    std::shared_ptr<web::WebView> webView_;
};

}  // namespace tvk
