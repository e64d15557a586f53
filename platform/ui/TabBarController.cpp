/*
 * Holds child controllers as tabs over a tab bar with one selected; that child's view fills this
 * controller's view beneath the bar. Taps on the bar reach tapTab, which asks the delegate and
 * then calls select; code selects through setSelectedIndex or setViewControllers. Both bracket the
 * view swap with begin and end appearance transitions on the outgoing and incoming child while
 * this controller is on screen. A navigation controller can borrow the bar with lendTabBar and
 * gives it back with takeBackTabBar; while it is lent, updateTabBarVisibility leaves its hidden
 * state alone.
 */
#include "platform/ui/TabBarController.h"

#include <algorithm>

#include "platform/ui/NavigationController.h"

namespace ui {

TabBarController::TabBarController() {
    // Bar taps come back as member taps, so the delegate is consulted.
    tabBar_->onItemTapped = [this](size_t index) { tapTab(index); };
}

void TabBarController::loadView() {
    ViewController::loadView();
    tabBar_->setFrame(homeTabBarFrame());
    // Flexible width and top margin keep the bar along the bottom edge as the view resizes.
    tabBar_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin);
    view()->addSubview(tabBar_);
}

gfx::Rect TabBarController::homeTabBarFrame() {
    const gfx::Rect b = view()->bounds();
    return {0, b.size.height - TabBar::kHeight, b.size.width, TabBar::kHeight};
}

void TabBarController::viewDidLoad() {
    ViewController::viewDidLoad();
    placeSelectedView();
}

std::vector<ViewController*> TabBarController::appearanceChildren() const {
    auto selected = selectedViewController();
    if (!selected) return {};
    return {selected.get()};
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers) {
    auto old = selectedViewController();
    bool onScreen = appearance() == Appearance::Appeared;
    // Controllers missing from the new list lose their view and parent before the list is
    // replaced; those kept stay attached.
    for (auto& c : controllers_) {
        if (std::find(controllers.begin(), controllers.end(), c) == controllers.end()) {
            if (c->isViewLoaded()) c->view()->removeFromSuperview();
            c->removeFromParentViewController();
        }
    }
    controllers_ = std::move(controllers);
    std::vector<TabBarItem*> items;
    for (auto& c : controllers_) {
        addChildViewController(c);
        items.push_back(&c->tabBarItem());
    }
    tabBar_->setItems(std::move(items));
    // The index is kept but clamped: selected 3 with two new controllers becomes 1, and an empty
    // list leaves 0, which selects nothing.
    selected_ = std::min(selected_, controllers_.empty() ? size_t{0} : controllers_.size() - 1);
    auto now = selectedViewController();
    // The incoming view loads before its appearance transition begins.
    if (now && isViewLoaded()) now->view();
    // Here only a fully appeared controller forwards transitions; select also counts one that is
    // still appearing.
    if (onScreen && old != now) {
        if (old) old->beginAppearanceTransition(false, false);
        if (now) now->beginAppearanceTransition(true, false);
    }
    placeSelectedView();
    if (onScreen && old != now) {
        if (old) old->endAppearanceTransition();
        if (now) now->endAppearanceTransition();
    }
    tabBar_->setSelectedIndex(controllers_.empty() ? std::nullopt : std::optional<size_t>(selected_));
    updateTabBarVisibility();
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    return selected_ < controllers_.size() ? controllers_[selected_] : nullptr;
}

void TabBarController::setSelectedIndex(size_t index) { select(index); }

void TabBarController::setSelectedViewController(const ViewController* controller) {
    auto it = std::find_if(controllers_.begin(), controllers_.end(),
                           [&](auto& c) { return c.get() == controller; });
    if (it != controllers_.end()) setSelectedIndex(static_cast<size_t>(it - controllers_.begin()));
}

void TabBarController::select(size_t index) {
    if (index >= controllers_.size() || index == selected_) return;
    bool onScreen = appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
    auto old = selectedViewController();
    auto now = controllers_[index];
    // The view loads before the screen hears that it will appear.
    if (isViewLoaded()) now->view();
    if (onScreen) {
        old->beginAppearanceTransition(false, false);
        now->beginAppearanceTransition(true, false);
    }
    // The old view is removed only while it is still a direct subview of this controller's view.
    if (old->isViewLoaded() && isViewLoaded() && old->view()->superview() == view().get()) {
        old->view()->removeFromSuperview();
    }
    selected_ = index;
    placeSelectedView();
    if (onScreen) {
        old->endAppearanceTransition();
        now->endAppearanceTransition();
    }
    tabBar_->setSelectedIndex(selected_);
    updateTabBarVisibility();
}

void TabBarController::tapTab(size_t index) {
    if (index >= controllers_.size()) return;
    auto target = controllers_[index];
    auto d = delegate.lock();
    // A refusing delegate stops the tap entirely; an accepted tap is reported even when the tab
    // was already selected.
    if (d && !d->shouldSelectViewController(*this, *target)) return;
    if (index == selected_) {
        // The platform takes a navigation tab tapped again back to its root.
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(target))
            nav->popToRootViewController(true);
    } else {
        select(index);
    }
    if (d) d->didSelectViewController(*this, *target);
}

void TabBarController::placeSelectedView() {
    auto selected = selectedViewController();
    if (!selected || !isViewLoaded()) return;
    auto container = view();
    auto v = selected->view();
    v->setFrame(container->bounds());
    v->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    // Inserted below the bar, so the bar stays above the tab's content.
    container->insertSubviewBelow(v, tabBar_.get());
}

void TabBarController::lendTabBar(View& into, View* below) {
    // Does nothing before the view loads or while the bar is already lent.
    if (!isViewLoaded() || tabBarLent_) return;
    // The frame is converted so the bar keeps its place on screen inside its new parent; it shows
    // even if the stack had hidden it.
    const gfx::Rect frame = view()->convertRectToView(tabBar_->frame(), &into);
    into.insertSubviewBelow(tabBar_, below);
    tabBar_->setFrame(frame);
    tabBar_->setHidden(false);
    tabBarLent_ = true;
}

void TabBarController::takeBackTabBar() {
    if (!tabBarLent_) return;
    // The flag clears first because updateTabBarVisibility returns early while the bar is lent.
    tabBarLent_ = false;
    view()->addSubview(tabBar_);
    tabBar_->setFrame(homeTabBarFrame());
    updateTabBarVisibility();
}

void TabBarController::updateTabBarVisibility() {
    // A lent bar shows until it comes home, whatever the stack says meanwhile.
    if (tabBarLent_) return;
    auto nav = std::dynamic_pointer_cast<NavigationController>(selectedViewController());
    // Hidden only when the selected tab is a navigation controller whose hidesBottomBar is true;
    // any other selection shows the bar.
    tabBar_->setHidden(nav && nav->hidesBottomBar());
}

}  // namespace ui
