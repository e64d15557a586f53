#include "platform/web/WebView.h"

#include "platform/ui/ViewRenderer.h"

namespace web {

WebView::WebView(const gfx::Rect& frame)
    : View(frame), scrollView_(ui::ScrollView::make(bounds())), engine_(makeEngine()) {
    scrollView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    addSubview(scrollView_);
    engine_->setClient(this);
}

WebView::~WebView() { engine_->setClient(nullptr); }

void WebView::layoutSubviews() {
    scrollView_->setFrame(bounds());
    const gfx::EdgeInsets& inset = scrollView_->contentInset();
    engine_->setViewportSize(
        {bounds().size.width - inset.left - inset.right, bounds().size.height - inset.top - inset.bottom});
}

void WebView::drawRect(const gfx::Rect& rect) {
    gfx::Canvas* canvas = ui::ViewRenderer::currentCanvas();
    if (!canvas || picture_.isNull()) return;
    const gfx::EdgeInsets& inset = scrollView_->contentInset();
    canvas->drawImage(picture_, {{inset.left, inset.top}, picture_.size()});
}

void WebView::engineDecidePolicy(const NavigationAction& action,
                                 std::function<void(NavigationPolicy)> decide) {
    auto delegate = delegate_.lock();
    if (!delegate) return decide(NavigationPolicy::Allow);
    auto self = keepAlive();
    delegate->decidePolicyForNavigationAction(*this, action, std::move(decide));
}

void WebView::engineDidStartNavigation() {
    auto self = keepAlive();
    if (auto delegate = delegate_.lock()) delegate->didStartNavigation(*this);
}

void WebView::engineDidFinishNavigation() {
    auto self = keepAlive();
    if (auto delegate = delegate_.lock()) delegate->didFinishNavigation(*this);
}

void WebView::engineDidFailNavigation(const base::Error& error) {
    auto self = keepAlive();
    if (auto delegate = delegate_.lock()) delegate->didFailNavigation(*this, error);
}

void WebView::engineTitleDidChange(const std::string& title) {
    auto self = keepAlive();
    if (onTitleChange) onTitleChange(title);
}

void WebView::engineDidUpdateScreenshot(const gfx::Image& image) {
    picture_ = image;
    setNeedsDisplay();
}

}  // namespace web
