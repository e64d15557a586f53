#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/web/Engine.h"

namespace web {

class WebView;

// Every callback is optional. Without a delegate, or without an answer, every navigation is allowed.
class WebViewNavigationDelegate {
  public:
    virtual ~WebViewNavigationDelegate() = default;

    virtual void decidePolicyForNavigationAction(WebView& webView, const NavigationAction& action,
                                                 std::function<void(NavigationPolicy)> decisionHandler) {
        decisionHandler(NavigationPolicy::Allow);
    }
    virtual void didStartNavigation(WebView& webView) {}
    virtual void didFinishNavigation(WebView& webView) {}
    virtual void didFailNavigation(WebView& webView, const base::Error& error) {}
};

// A view that shows a web page from its engine (made by the engine factory). The page is drawn from
// the engine's latest picture, inside the scroll view's content insets and never past the view's
// bounds; the scroll view is the page's scroller as the app sees it: its content size is the page's,
// its scrolling (a drag, or code) scrolls the page, and a tap on it goes to the page (a link asks the
// navigation delegate).
class WebView : public ui::View, private EngineClient {
  public:
    static std::shared_ptr<WebView> make(const gfx::Rect& frame = {}) {
        return std::make_shared<WebView>(frame);
    }
    explicit WebView(const gfx::Rect& frame = {});
    ~WebView() override;

    WebViewNavigationDelegate* navigationDelegate() const { return delegate_.lock().get(); }
    void setNavigationDelegate(std::weak_ptr<WebViewNavigationDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    ui::ScrollView& scrollView() const { return *scrollView_; }
    Engine& engine() const { return *engine_; }

    void loadRequest(const std::string& url) { engine_->loadURL(url); }
    void loadHTMLString(const std::string& html, const std::optional<std::string>& baseURL = std::nullopt) {
        engine_->loadHTML(html, baseURL);
    }
    void goBack() { engine_->goBack(); }
    bool canGoBack() const { return engine_->canGoBack(); }
    void reload() { engine_->reload(); }
    void stopLoading() { engine_->stopLoading(); }
    bool isLoading() const { return engine_->isLoading(); }
    std::string title() const { return engine_->title(); }
    std::string URL() const { return engine_->currentURL(); }
    // Off, the page's own scripts never run, in any frame; evaluateJavaScript still does.
    void setJavaScriptEnabled(bool enabled) { engine_->setScriptsEnabled(enabled); }
    // The completion runs later on the main loop, unless the view is freed first.
    void evaluateJavaScript(const std::string& script, ScriptCompletion completion = nullptr) {
        engine_->evaluateScript(script, std::move(completion));
    }

    // The engine's latest picture of the page; null before the first.
    const gfx::Image& pagePicture() const { return picture_; }
    // Runs whenever the title changes.
    std::function<void(const std::string&)> onTitleChange;

    // The page's size in points as the engine last reported it.
    const gfx::Size& contentSize() const { return contentSize_; }

    void layoutSubviews() override;
    void drawRect(const gfx::Rect& rect) override;

  private:
    void engineDecidePolicy(const NavigationAction& action,
                            std::function<void(NavigationPolicy)> decide) override;
    void engineDidStartNavigation() override;
    void engineDidFinishNavigation() override;
    void engineDidFailNavigation(const base::Error& error) override;
    void engineTitleDidChange(const std::string& title) override;
    void engineDidUpdateScreenshot(const gfx::Image& image) override;
    void engineContentSizeDidChange(const gfx::Size& size) override;
    // Where the page is scrolled to for the scroll view's offset (inside the page).
    gfx::Point pageOffset() const;
    void scrollViewDidScroll();
    void tapped(ui::GestureRecognizer& tap);
    // Keeps this view alive while its delegate is told, as the delegate may let go of it.
    std::shared_ptr<View> keepAlive() { return sharedView(); }

    std::weak_ptr<WebViewNavigationDelegate> delegate_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::unique_ptr<Engine> engine_;
    gfx::Image picture_;
    gfx::Size contentSize_;
    std::shared_ptr<ui::ScrollViewDelegate> scrollObserver_;
    std::optional<gfx::Point> scrolledTo_;
};

}  // namespace web
