/*
 * Implements a view that shows an engine's page inside a scroll view, acting as the engine's
 * client. Scrolling maps the scroll view's offset to a clamped page offset and sends it to the
 * engine. The engine answers with a picture and a content size, which the view stores and draws,
 * shifted by any pull past an edge. Taps are sent to the engine in viewport coordinates.
 * Navigation events go to a weakly held delegate while the view keeps itself alive.
 */
#include "platform/web/WebView.h"

#include <algorithm>

#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewRenderer.h"

namespace web {
namespace {

// Hears the scroll view for the web view (which holds it and outlives none of its calls).
class ScrollObserver : public ui::ScrollViewDelegate {
  public:
    explicit ScrollObserver(std::function<void()> scrolled) : scrolled_(std::move(scrolled)) {}
    void scrollViewDidScroll(ui::ScrollView&) override { scrolled_(); }

  private:
    std::function<void()> scrolled_;
};

}  // namespace

WebView::WebView(const gfx::Rect& frame)
    : View(frame), scrollView_(ui::ScrollView::make(bounds())), engine_(makeEngine()) {
    scrollView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    addSubview(scrollView_);
    // Once set as client, this view receives every engine callback; the destructor clears it.
    engine_->setClient(this);
    scrollObserver_ = std::make_shared<ScrollObserver>([this] { scrollViewDidScroll(); });
    scrollView_->addScrollObserver(scrollObserver_);
    auto tap = ui::TapGestureRecognizer::make();
    tap->addTarget(this, [this](ui::GestureRecognizer& g) { tapped(g); });
    scrollView_->addGestureRecognizer(tap);
}

// The client is cleared in the destructor body, before the members, engine_ among them, are
// destroyed.
WebView::~WebView() { engine_->setClient(nullptr); }

void WebView::layoutSubviews() {
    scrollView_->setFrame(bounds());
    const gfx::EdgeInsets& inset = scrollView_->contentInset();
    // The viewport is the bounds minus the insets. For example, 320×568 bounds with top 64 and
    // bottom 49 insets give 320×455.
    engine_->setViewport(
        {bounds().size.width - inset.left - inset.right, bounds().size.height - inset.top - inset.bottom},
        ui::Screen::main().scale());
}

void WebView::drawRect(const gfx::Rect& rect) {
    gfx::Canvas* canvas = ui::ViewRenderer::currentCanvas();
    if (!canvas || picture_.isNull()) return;
    const gfx::EdgeInsets& inset = scrollView_->contentInset();
    // Pulled past an edge, the page moves with the finger; inside, the engine scrolls it.
    const gfx::Point offset = scrollView_->contentOffset();
    const gfx::Point page = pageOffset();
    // Inside the page both "over" values are 0. Pulled 30 past the top, offset.y + inset.top is
    // −30 while page.y clamps to 0, so overY is −30 and the picture is drawn 30 lower.
    const double overX = offset.x + inset.left - page.x, overY = offset.y + inset.top - page.y;
    // A picture taken for a larger viewport, or pulled past an edge, stays inside the view.
    canvas->save();
    canvas->clip(bounds());
    canvas->drawImage(picture_, {{inset.left - overX, inset.top - overY}, picture_.size()});
    canvas->restore();
}

gfx::Point WebView::pageOffset() const {
    const gfx::EdgeInsets& inset = scrollView_->contentInset();
    const gfx::Point offset = scrollView_->contentOffset();
    const gfx::Size viewport{bounds().size.width - inset.left - inset.right,
                             bounds().size.height - inset.top - inset.bottom};
    // An offset of −inset, the scroll view's resting top, maps to page point 0. Each axis is then
    // clamped to [0, content − viewport].
    return {std::clamp(offset.x + inset.left, 0.0, std::max(0.0, contentSize_.width - viewport.width)),
            std::clamp(offset.y + inset.top, 0.0, std::max(0.0, contentSize_.height - viewport.height))};
}

void WebView::scrollViewDidScroll() {
    // A redraw happens on every scroll, since a pull past an edge moves the picture. The engine is
    // told only when the clamped page point changes, and always on the first scroll, while
    // scrolledTo_ is empty.
    setNeedsDisplay();
    const gfx::Point page = pageOffset();
    if (scrolledTo_ == page) return;
    scrolledTo_ = page;
    engine_->scrollTo(page);
}

void WebView::tapped(ui::GestureRecognizer& tap) {
    // Only a finished tap counts. Subtracting the insets gives viewport points, to which the
    // engine adds its own scroll offset.
    if (tap.state() != ui::GestureState::Ended) return;
    const gfx::EdgeInsets& inset = scrollView_->contentInset();
    const gfx::Point at = tap.locationInView(this);
    engine_->tapAt({at.x - inset.left, at.y - inset.top});
}

void WebView::engineDecidePolicy(const NavigationAction& action,
                                 std::function<void(NavigationPolicy)> decide) {
    auto delegate = delegate_.lock();
    // Without a live delegate, the navigation is allowed at once. Otherwise the delegate receives
    // decide and may call it later.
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
    // A new page starts at its top.
    const gfx::EdgeInsets& inset = scrollView_->contentInset();
    // Setting scrolledTo_ to the origin means that if the reset offset below reaches
    // scrollViewDidScroll, its page point {0,0} matches and no scrollTo goes back to the engine.
    scrolledTo_ = gfx::Point{0, 0};
    scrollView_->setContentOffset({-inset.left, -inset.top});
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

void WebView::engineContentSizeDidChange(const gfx::Size& size) {
    // pageOffset clamps against contentSize_, so it is updated together with the scroll view's
    // content size.
    contentSize_ = size;
    scrollView_->setContentSize(size);
    setNeedsDisplay();
}

}  // namespace web
