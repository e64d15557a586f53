/*
 * Lays the pages side by side in a paging scroll view, one view width each, and keeps the dots,
 * the finish button and the delegate in step with the page nearest the scroll offset. Scrolling
 * and tapping the dots both end in setCurrentPage, the one place current_ changes.
 */
#include "platform/ui/IntroView.h"

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

constexpr double kPageControlHeight = 37;
constexpr double kPageControlBottom = 20;

}  // namespace

std::shared_ptr<IntroView> IntroView::make(const gfx::Rect& frame, std::vector<IntroPage> pages) {
    auto view = std::make_shared<IntroView>(frame, std::move(pages));
    // Set here, not in the constructor, since the scroll view takes the shared pointer that exists
    // only once make_shared has returned.
    view->scrollView_->setDelegate(view);
    return view;
}

IntroView::IntroView(const gfx::Rect& frame, std::vector<IntroPage> pages)
    : View(frame),
      pages_(std::move(pages)),
      scrollView_(ScrollView::make()),
      pageControl_(PageControl::make()),
      finishButton_(Button::make(ButtonType::Custom)) {
    setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    scrollView_->setPagingEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setBounces(false);
    addSubview(scrollView_);
    // One page view per page, in order, so pageViews_[i] belongs to pages_[i], which
    // layoutSubviews relies on.
    for (const auto& page : pages_) {
        auto pageView = View::make();
        pageView->setBackgroundColor(page.backgroundColor);
        pageView->setClipsToBounds(true);
        if (page.titleIconView) pageView->addSubview(page.titleIconView);
        scrollView_->addSubview(pageView);
        pageViews_.push_back(pageView);
    }
    pageControl_->setNumberOfPages(int(pages_.size()));
    pageControl_->addTarget(this, &IntroView::pageDotsChanged, ControlEventValueChanged);
    addSubview(pageControl_);
    finishButton_->addTarget(this, &IntroView::finishTapped, ControlEventTouchUpInside);
    addSubview(finishButton_);
    // current_ is already 0, so this only sets the dots and the button's visibility; the delegate
    // hears nothing.
    setCurrentPage(0);
}

void IntroView::layoutSubviews() {
    const gfx::Size size = bounds().size;
    scrollView_->setFrame({0, 0, size.width, size.height});
    // For example three pages in a 320-point view give 960 points of content, with page 2 starting
    // at x 640.
    scrollView_->setContentSize({size.width * double(pages_.size()), size.height});
    for (size_t i = 0; i < pageViews_.size(); ++i) {
        pageViews_[i]->setFrame({size.width * double(i), 0, size.width, size.height});
        if (const auto& icon = pages_[i].titleIconView) {
            const gfx::Rect f = icon->frame();
            icon->setFrame({(size.width - f.width()) / 2, f.minY(), f.width(), f.height()});
        }
    }
    pageControl_->setFrame(
        {0, size.height - kPageControlBottom - kPageControlHeight, size.width, kPageControlHeight});
    // Re-applies the current page after a size change so the same page stays in view.
    scrollView_->setContentOffset({size.width * double(current_), 0});
}

void IntroView::scrollToPageForIndex(size_t index, bool animated) {
    if (index >= pages_.size()) return;
    scrollView_->setContentOffset({bounds().width() * double(index), 0}, animated);
    setCurrentPage(index);
}

void IntroView::scrollViewDidScroll(ScrollView& scrollView) {
    const double width = bounds().width();
    if (width <= 0 || pages_.empty()) return;
    // The nearest page: an offset of 500 in a view 320 wide gives 1.56, rounded to page 2, then
    // clamped to the last page for an overscroll.
    const double page = std::round(scrollView.contentOffset().x / width);
    setCurrentPage(size_t(std::clamp(page, 0.0, double(pages_.size() - 1))));
}

void IntroView::setCurrentPage(size_t page) {
    const bool changed = page != current_;
    current_ = page;
    pageControl_->setCurrentPage(int(page));
    finishButton_->setHidden(pages_.empty() || page + 1 != pages_.size());
    if (!changed) return;
    if (auto d = delegate.lock()) d->introDidChangePage(*this, page);
}

void IntroView::pageDotsChanged() { scrollToPageForIndex(size_t(pageControl_->currentPage()), true); }

void IntroView::showInView(View& view, base::TimeInterval duration) {
    setFrame(view.bounds());
    setAlpha(0);
    view.addSubview(sharedView());
    animateWithDuration(duration, [this] { setAlpha(1); });
}

void IntroView::finishTapped() { hideWithFadeOutDuration(0.3); }

void IntroView::hideWithFadeOutDuration(base::TimeInterval duration) {
    // A second tap during the fade does nothing.
    if (finishing_) return;
    finishing_ = true;
    // The completion holds this shared pointer so the view lives until it has left its superview
    // and told the delegate.
    auto self = std::static_pointer_cast<IntroView>(sharedView());
    animateWithDuration(
        duration, [self] { self->setAlpha(0); },
        [self](bool) {
            self->removeFromSuperview();
            if (auto d = self->delegate.lock()) d->introDidFinish(*self);
        });
}

}  // namespace ui
