/*
 * Shows a stack of navigation items as a bar: the top item's title view and left and right items,
 * plus a back button named after the item below while the top sets no left items. setItems hooks
 * each item's change callback to a layout request, and layoutSubviews rebuilds the placed views on
 * every pass, handing the last pass's views on so that they can be matched. For a pop while the
 * bar stays, beginPopFade lays a second, untouchable NavigationBar that shows the leaving items
 * over this bar's own content. setPopFade cross-fades the two by one progress value, and
 * endPopFade removes the second bar and puts full alpha back.
 */
#include "platform/ui/NavigationBar.h"

#include <algorithm>

#include "platform/ui/render/KindDrawing.h"

namespace ui {

NavigationBar::NavigationBar(const gfx::Rect& frame)
    : View(frame), background_(ImageView::make()), hairline_(ImageView::make()) {
    // The hairline is a subview of the background, not of the bar, so it moves and hides with the
    // background.
    background_->addSubview(hairline_);
    hairline_->setBackgroundColor(gfx::Color::black().withAlpha(0.3));
    addSubview(background_);
    addSubview(title_);
    // Taps go through tapBackButton, so a hidden button or a missing handler does nothing.
    backButton_ = std::make_shared<BarItemView>(BarItemView::Kind::Back, [this] { tapBackButton(); });
    backButton_->setHidden(true);
    addSubview(backButton_);
}

void NavigationBar::setItems(std::vector<NavigationItem*> items) {
    // Items that left may already be gone with their screens: they are not touched; their calls
    // reach this bar only while it lives and cost a layout.
    items_ = std::move(items);
    std::weak_ptr<Responder> weak = weak_from_this();
    for (auto* item : items_) {
        item->onChange = [weak] {
            if (auto bar = weak.lock()) static_cast<NavigationBar*>(bar.get())->setNeedsLayout();
        };
    }
    setNeedsLayout();
}

bool NavigationBar::showsBackButton() const {
    NavigationItem* top = topItem();
    // A non-null back item means there are at least two items, so top is not null here.
    return backItem() && top->leftBarButtonItems().empty() && !top->hidesBackButton();
}

std::string NavigationBar::backButtonTitle() const {
    NavigationItem* back = backItem();
    if (!back) return {};
    // Order: the back item's own back bar button title, then its title, then kDefaultBackTitle
    // when that title is empty.
    if (auto& item = back->backBarButtonItem()) return item->title();
    return back->title().empty() ? kDefaultBackTitle : back->title();
}

bool NavigationBar::tapBackButton() {
    if (!showsBackButton() || !onBackButton) return false;
    // The handler is copied before it is called, so it keeps running even if it replaces
    // onBackButton.
    auto handler = onBackButton;
    handler();
    return true;
}

void NavigationBar::layoutSubviews() {
    const gfx::Size size = bounds().size;
    // The background reaches up under the status bar.
    background_->setFrame({0, -20, size.width, size.height + 20});
    // The y is given in the background's coordinates: for a bar 44 tall the background is 64 tall
    // from -20, so the hairline at 64 sits on the bar's bottom edge at 44.
    hairline_->setFrame({0, size.height + 20, size.width, 0.5});
    title_->setFrame(bounds());
    if (leaving_) leaving_->setFrame(bounds());

    // Views that stay are not taken out (a focused field in a title view keeps the keyboard).
    auto previous = std::move(placed_);
    // This puts the moved-from vector into a known empty state.
    placed_.clear();
    const gfx::Rect b = bounds();
    double left = b.minX() + render::kBarMargin;
    backButton_->setHidden(!showsBackButton());
    if (showsBackButton()) {
        // The back button starts at the bar's edge, not at the margin, and the left items start
        // one gap after it.
        const double width = render::backButtonWidth(backButtonTitle(), b.width());
        backButton_->setFrame({b.minX(), b.minY(), width, b.height()});
        bringSubviewToFront(backButton_.get());
        left = b.minX() + width + render::kBarItemGap;
    }
    NavigationItem* top = topItem();
    // With no top item, both loops run over an empty list.
    for (const auto& item : top ? top->leftBarButtonItems() : NavigationItem::Items{}) {
        const double w = BarItemView::preferredWidth(*item);
        placed_.push_back(BarItemView::viewForItem(item, {left, b.minY(), w, b.height()}, previous));
        left += w + render::kBarItemGap;
    }
    double right = b.maxX() - render::kBarMargin;
    // Right items are laid out from the right edge leftwards, so the first one is the rightmost.
    for (const auto& item : top ? top->rightBarButtonItems() : NavigationItem::Items{}) {
        const double w = BarItemView::preferredWidth(*item);
        placed_.push_back(BarItemView::viewForItem(item, {right - w, b.minY(), w, b.height()}, previous));
        right -= w + render::kBarItemGap;
    }
    titleArea_ = {left, right};
    if (const auto view = top ? top->titleView() : nullptr) {
        // Centred on the bar, moved aside where the items leave no room.
        const gfx::Size s = view->bounds().size;
        // Example: bar 320 wide, left 60, right 300, title 120 wide: the centred x of 100 lies in
        // [60, 180] and stays. With left at 150 it becomes 150. When right minus width falls below
        // left, max keeps the upper bound at least left, so the title starts at left.
        const double x = std::clamp(b.midX() - s.width / 2, left, std::max(left, right - s.width));
        view->setFrame({x, b.midY() - s.height / 2, s.width, s.height});
        placed_.push_back(view);
    }
    BarItemView::replaceItemViews(*this, previous, placed_);
    // A view added during a fade takes the current alpha at once, so it matches the rest of the
    // bar's own content.
    for (const auto& view : placed_) {
        if (std::find(previous.begin(), previous.end(), view) == previous.end())
            View::performWithoutAnimation([&] { view->setAlpha(ownAlpha_); });
    }
    // The leaving bar is raised again after the back button, so it stays above everything else.
    if (leaving_) bringSubviewToFront(leaving_.get());
}

std::vector<View*> NavigationBar::ownContent() const {
    // The title and the back button are always included; the background and hairline never fade.
    std::vector<View*> views{title_.get(), backButton_.get()};
    for (const auto& view : placed_) views.push_back(view.get());
    return views;
}

void NavigationBar::beginPopFade(std::vector<NavigationItem*> leavingItems) {
    // Any earlier fade is ended first, so at most one leaving bar exists.
    endPopFade();
    // The bar's own views in place first, so that all of them fade in.
    layoutIfNeeded();
    // The leaving bar copies the style, tint and title attributes and hides its background, so
    // only its title and items draw over this bar.
    leaving_ = std::make_shared<NavigationBar>(bounds());
    leaving_->setUserInteractionEnabled(false);
    leaving_->background_->setHidden(true);
    leaving_->barStyle_ = barStyle_;
    leaving_->barTintColor_ = barTintColor_;
    leaving_->titleAttributes_ = titleAttributes_;
    leaving_->setTintColor(tintColor());
    // Shown as they are now; their changes are this bar's to hear.
    leaving_->items_ = std::move(leavingItems);
    addSubview(leaving_);
    leaving_->setNeedsLayout();
    // Laid out at once, so the leaving items are in place before the first fade frame.
    leaving_->layoutIfNeeded();
    // Progress 0: the leaving bar is opaque and this bar's own content is transparent.
    setPopFade(0, 0);
}

void NavigationBar::setPopFade(double progress, base::TimeInterval duration) {
    if (!leaving_) return;
    ownAlpha_ = std::clamp(progress, 0.0, 1.0);
    auto fade = [this] {
        // The two alphas always add up to 1: at progress 0.25 the leaving bar shows at 0.75 and
        // the own content at 0.25.
        leaving_->setAlpha(1 - ownAlpha_);
        for (View* view : ownContent()) view->setAlpha(ownAlpha_);
    };
    if (duration > 0) {
        View::animateWithDuration(duration, fade);
    } else {
        View::performWithoutAnimation(fade);
    }
}

void NavigationBar::endPopFade() {
    if (!leaving_) return;
    auto leaving = std::move(leaving_);
    // leaving_ is null before the removal, so anything that runs during it sees no fade in
    // progress.
    leaving_.reset();
    ownAlpha_ = 1;
    leaving->removeFromSuperview();
    View::performWithoutAnimation([this] {
        for (View* view : ownContent()) view->setAlpha(1);
    });
}

}  // namespace ui
