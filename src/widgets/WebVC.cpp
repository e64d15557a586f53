/*
 * Shows either a web address or an HTML string in a web view that fills the controller's view.
 * viewDidLoad builds the web view, wires it and the bar items back to the controller through weak
 * pointers, and starts the load. Each finished navigation rebuilds the left bar items and takes
 * the page title. The left item goes back in web history when it can and otherwise closes, as the
 * close item always does.
 */
#include "widgets/WebVC.h"

#include "core/util/StringUtils.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StatusBarView.h"
#include "platform/web/FileAddress.h"
#include "widgets/AppColor.h"

namespace tvk {
namespace {

constexpr const char* kTitleScript = "document.title";

}  // namespace

bool isLoadableWebAddress(const std::string& address) {
    // Any other address, such as an empty one or one without a scheme, makes viewDidLoad load
    // nothing.
    return address.starts_with("http://") || address.starts_with("https://") || web::isPackageFileAddress(address);
}

WebVC::WebVC(std::string title, std::string urlString) : url_(std::move(urlString)) {
    setTitle(std::move(title));
}

WebVC::WebVC(HTMLMode, std::string title, std::string html)
    : htmlString_(std::move(html)), urlOrHtml_(false) {
    setTitle(std::move(title));
}

std::shared_ptr<WebVC> WebVC::withURL(std::string url) {
    return std::make_shared<WebVC>(std::string(), std::move(url));
}

std::shared_ptr<WebVC> WebVC::withContent(std::string title, std::string html) {
    return std::shared_ptr<WebVC>(new WebVC(HTMLMode{}, std::move(title), std::move(html)));
}

WebVC::~WebVC() {
    // Clears the scroll view's delegate before the controller goes.
    if (webView_) webView_->scrollView().setDelegate({});
}

void WebVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(lightLightGrayColor());

    // Weak captures keep the bar items, which the controller holds, from keeping the controller
    // alive.
    std::weak_ptr<WebVC> weak = std::static_pointer_cast<WebVC>(shared_from_this());
    closeButtonItem_ =
        ui::BarButtonItem::withTitle(kCloseTitle, ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            if (auto self = weak.lock()) self->closeItemTouched();
        });
    // Only a left item that is already present when the view loads is rebound to leftItemTouched.
    if (auto back = navigationItem().leftBarButtonItem()) {
        back->setAction([weak](ui::BarButtonItem&) {
            if (auto self = weak.lock()) self->leftItemTouched();
        });
    }

    auto webView = web::WebView::make(root->bounds());
    webView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    webView->scrollView().setBackgroundColor(std::nullopt);
    webView->scrollView().setDecelerationRate(ui::ScrollView::kDecelerationRateNormal);
    webView->scrollView().setDelegate(weak);
    webView->setNavigationDelegate(weak);
    root->addSubview(webView);
    root->sendSubviewToBack(webView.get());
    // The page starts below the status and navigation bars it lies under, as the platform's automatic
    // inset adjustment does; a subclass that turns that off sets its own insets.
    if (automaticallyAdjustsScrollViewInsets() && navigationController()) {
        const double top = ui::StatusBarView::kHeight + ui::NavigationBar::kHeight;
        webView->scrollView().setContentInset({top, 0, 0, 0});
        webView->scrollView().setScrollIndicatorInsets({top, 0, 0, 0});
    }

    // A URL controller whose address isLoadableWebAddress rejects shows an empty page.
    if (!urlOrHtml_) {
        webView->loadHTMLString(htmlString_);
    } else if (isLoadableWebAddress(url_)) {
        webView->loadRequest(url_);
    }
    webView_ = std::move(webView);
}

void WebVC::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, animated);
}

void WebVC::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
    scrollView.setDecelerationRate(ui::ScrollView::kDecelerationRateNormal);
}

void WebVC::didFinishNavigation(web::WebView& webView) {
    updateNavigationItems();
    std::weak_ptr<WebVC> weak = std::static_pointer_cast<WebVC>(shared_from_this());
    webView.evaluateJavaScript(kTitleScript,
                               [weak](std::optional<base::Value> result, std::optional<base::Error>) {
                                   auto self = weak.lock();
                                   // A missing or empty title, or a freed controller, leaves the
                                   // current title.
                                   if (!self || !result || isEmptyString(*result)) return;
                                   if (const std::string* text = result->text()) self->setTitle(*text);
                               });
}

void WebVC::leftItemTouched() {
    // disableGoBack_ makes the left item close even when the page has history.
    if (webView_ && webView_->canGoBack() && !disableGoBack_) {
        webView_->goBack();
        return;
    }
    closeItemTouched();
}

void WebVC::closeItemTouched() {
    if (auto nav = navigationController()) nav->popViewController(true);
}

void WebVC::updateNavigationItems() {
    ui::NavigationItem& item = navigationItem();
    auto back = item.leftBarButtonItem();
    // The close item is never treated as the back item, so rebuilding does not list it twice.
    if (back == closeButtonItem_) back = nullptr;
    // With history the left side holds the back item and then close; without history it holds only
    // the back item, or nothing when there is none.
    if (webView_ && webView_->canGoBack()) {
        ui::NavigationItem::Items items;
        if (back) items.push_back(back);
        items.push_back(closeButtonItem_);
        item.setLeftBarButtonItems(std::move(items));
    } else {
        item.setLeftBarButtonItem(back);
    }
}

}  // namespace tvk
