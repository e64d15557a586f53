/*
 * Runs a controller's root view, its appearance states, its child controllers and modal
 * presentation. view() loads the view on first use through loadView and then viewDidLoad, and
 * setView links the view back to the controller weakly. Appearance moves through Appearing,
 * Appeared, Disappearing and Disappeared in begin/end pairs that reach appearanceChildren.
 * Presentation hangs off the outermost ancestor: presented_ links down strongly, presenting_ links
 * up weakly, and transitioning_ refuses or defers a new transition while an animated one waits for
 * its end, which is posted on the main run loop after kTransitionDuration.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>

#include "platform/base/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

namespace ui {

ViewController::~ViewController() = default;

// --- The view

std::shared_ptr<View> ViewController::view() {
    // A loadView override may leave view_ null; the fallback gives viewDidLoad a screen-sized view
    // in that case, and viewDidLoad runs again only if view_ is later set back to null.
    if (!view_) {
        loadView();
        if (!view_) setView(View::make(Screen::main().bounds()));
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    // The old view's controller link is cleared first, so a replaced view no longer passes
    // responder calls to this controller.
    if (view_) view_->setViewController({});
    view_ = std::move(view);
    if (view_) view_->setViewController(weak_from_this());
}

void ViewController::loadView() { setView(View::make(Screen::main().bounds())); }

// An override that does not call this base version skips the registered hooks.
void ViewController::viewDidLoad() { viewDidLoadHooks().run(*this); }

base::HookList<void(ViewController&)>& ViewController::viewDidLoadHooks() {
    static base::HookList<void(ViewController&)> hooks;
    return hooks;
}

// --- Appearance

void ViewController::adjustScrollViewInsets() {
    if (!adjustsInsets_ || !isViewLoaded()) return;
    // The view itself when it scrolls, else its first subview when that one does.
    auto* scroll = dynamic_cast<ScrollView*>(view_.get());
    if (!scroll && !view_->subviews().empty())
        scroll = dynamic_cast<ScrollView*>(view_->subviews().front().get());
    if (!scroll) return;
    // The amount this controller adds itself: with a shown translucent navigation bar and a shown
    // tab bar, top is 20 + NavigationBar::kHeight and bottom is TabBar::kHeight. The nav != this
    // test keeps a navigation controller from insetting its own view.
    gfx::EdgeInsets automatic;
    // Only bars the content runs under count: a translucent navigation bar with the status bar, a
    // shown tab bar.
    if (auto nav = navigationController();
        nav && nav.get() != this && !nav->isNavigationBarHidden() && nav->navigationBar().isTranslucent())
        automatic.top = 20 + NavigationBar::kHeight;
    if (auto tabs = tabBarController(); tabs && !tabs->tabBar().isHidden())
        automatic.bottom = TabBar::kHeight;
    // appliedInsets_ holds what was added last time, so calling again with the same bars changes
    // nothing.
    if (automatic == appliedInsets_) return;
    // The part added before gives way to the new one; what the screen set itself stays.
    auto shifted = [&](gfx::EdgeInsets insets) {
        insets.top += automatic.top - appliedInsets_.top;
        insets.bottom += automatic.bottom - appliedInsets_.bottom;
        return insets;
    };
    // Read before the change: an offset y of -oldTop means the content sat at its top, and it is
    // moved to the new top.
    const double oldTop = scroll->contentInset().top;
    scroll->setContentInset(shifted(scroll->contentInset()));
    scroll->setScrollIndicatorInsets(shifted(scroll->scrollIndicatorInsets()));
    appliedInsets_ = automatic;
    // Content resting at its top stays at its top.
    if (scroll->contentOffset().y == -oldTop)
        scroll->setContentOffset({scroll->contentOffset().x, -scroll->contentInset().top});
}

// A repeated call returns before its children are told, so they see the same single transition.
void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    // A controller hears each half once: no will-appear while it is (becoming) visible, no
    // will-disappear while it is (becoming) hidden.
    if (appearing) {
        if (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing) return;
        appearance_ = Appearance::Appearing;
        appearanceAnimated_ = animated;
        // Insets are settled before viewWillAppear, so the screen sees its final insets there.
        adjustScrollViewInsets();
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing) return;
        appearance_ = Appearance::Disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    for (auto* child : appearanceChildren()) child->beginAppearanceTransition(appearing, animated);
}

// Without a begin in progress this does nothing, and children are not told either.
void ViewController::endAppearanceTransition() {
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        setNeedsStatusBarAppearanceUpdate();
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        return;
    }
    for (auto* child : appearanceChildren()) child->endAppearanceTransition();
}

void ViewController::setNeedsStatusBarAppearanceUpdate() {
    // The screen on top decides: the last one presented, then the child its containers name.
    ViewController* c = outermost();
    while (c->presented_) c = c->presented_.get();
    while (auto* child = c->childViewControllerForStatusBarStyle()) c = child;
    Application::shared().setStatusBarStyle(c->preferredStatusBarStyle());
}

// --- Identity on bars

void ViewController::setTitle(std::string title) {
    title_ = std::move(title);
    navigationItem().setTitle(title_);
    tabBarItem().setTitle(title_);
}

NavigationItem& ViewController::navigationItem() {
    if (!navigationItem_) {
        navigationItem_ = std::make_unique<NavigationItem>();
        navigationItem_->setTitle(title_);
    }
    return *navigationItem_;
}

TabBarItem& ViewController::tabBarItem() {
    if (!tabBarItem_) {
        tabBarItem_ = std::make_unique<TabBarItem>();
        tabBarItem_->setTitle(title_);
    }
    return *tabBarItem_;
}

// --- Containment

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    // Null and self are refused; adding to the same parent again does nothing; a child of another
    // parent leaves it first. The parent holds its children strongly and each child holds the
    // parent weakly.
    if (!child || child.get() == this) return;
    if (auto old = child->parent_.lock()) {
        if (old.get() == this) return;
        child->removeFromParentViewController();
    }
    child->parent_ = sharedController();
    children_.push_back(child);
}

// The link is cleared even when the parent is already gone; removal compares shared pointers.
void ViewController::removeFromParentViewController() {
    auto parent = parent_.lock();
    parent_.reset();
    if (!parent) return;
    auto self = sharedController();
    auto& siblings = parent->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
}

// Only ancestors are searched, nearest first, not this controller itself.
std::shared_ptr<NavigationController> ViewController::navigationController() const {
    for (auto p = parent_.lock(); p; p = p->parent_.lock()) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
    }
    return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
    for (auto p = parent_.lock(); p; p = p->parent_.lock()) {
        if (auto tabs = std::dynamic_pointer_cast<TabBarController>(p)) return tabs;
    }
    return nullptr;
}

ViewController* ViewController::outermost() {
    ViewController* c = this;
    while (auto* p = c->parentViewController()) c = p;
    return c;
}

// --- Modal presentation

bool ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           std::function<void()> completion) {
    // A controller already presented or held by a parent cannot be presented. The host is the
    // outermost ancestor, which holds one presentation at a time and none while a transition runs.
    if (!controller || controller->presenting_.lock() || controller->parentViewController()) return false;
    ViewController* host = outermost();
    if (host->presented_ || host->transitioning_ || controller.get() == host) return false;

    auto hostShared = host->sharedController();
    host->presented_ = controller;
    controller->presenting_ = hostShared;

    // Loads the presented view before its frame is set. Without a loaded host view there is no
    // window, and the view is framed to the screen but added nowhere.
    auto view = controller->view();
    Window* window = host->isViewLoaded() ? host->view()->window() : nullptr;
    gfx::Rect full = window ? window->bounds() : Screen::main().bounds();
    animated = animated && View::areAnimationsEnabled();
    if (animated) {
        // Up from the bottom edge; the model frame is the final one at once.
        View::performWithoutAnimation([&] { view->setFrame(full.offset(0, full.height())); });
        View::animateWithDuration(kTransitionDuration, [&] { view->setFrame(full); });
    } else {
        view->setFrame(full);
    }
    if (window) window->addSubview(view);

    // The host's will-disappear comes before the presented controller's will-appear; finish ends
    // them in the same order.
    host->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    // The captured shared pointers keep both controllers alive until the posted task runs;
    // transitioning_ is cleared before the ends, so a completion may present again.
    auto finish = [hostShared, controller, completion = std::move(completion)] {
        hostShared->transitioning_ = false;
        hostShared->endAppearanceTransition();
        controller->endAppearanceTransition();
        if (completion) completion();
    };
    if (!animated) {
        finish();
    } else {
        host->transitioning_ = true;
        Application::shared().ignoreInteractionEventsFor(kTransitionDuration);
        base::RunLoop::main().postAfter(kTransitionDuration, std::move(finish));
    }
    return true;
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    // Presentation is recorded on the outermost ancestor, so a child finds it through its parents.
    for (const ViewController* c = this; c; c = c->parentViewController()) {
        if (c->presented_) return c->presented_;
    }
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    for (const ViewController* c = this; c; c = c->parentViewController()) {
        if (auto p = c->presenting_.lock()) return p;
    }
    return nullptr;
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    std::shared_ptr<ViewController> host;
    // Called on the presenter or anywhere in its chain, host is the presenter of what it shows;
    // called on a presented controller, host is the one that presented it.
    if (auto presented = presentedViewController()) {
        host = presented->presenting_.lock();
    } else {
        host = presentingViewController();
    }
    if (!host || !host->presented_) return;
    if (host->transitioning_) {
        // Let the running presentation finish first; touches wait with the dismissal.
        Application::shared().ignoreInteractionEventsFor(kTransitionDuration);
        // The retry looks up the host again once the running transition is over.
        base::RunLoop::main().postAfter(kTransitionDuration,
                                        [host, animated, completion = std::move(completion)]() mutable {
                                            host->dismissViewController(animated, std::move(completion));
                                        });
        return;
    }

    // Everything presented above the host goes; the topmost is the one on screen.
    auto top = host->presented_;
    while (top->presented_) top = top->presented_;

    animated = animated && View::areAnimationsEnabled();
    top->beginAppearanceTransition(false, animated);
    host->beginAppearanceTransition(true, animated);
    // Only a loaded view slides down by its own height; the model frame takes the end value at
    // once.
    if (animated && top->isViewLoaded()) {
        auto view = top->view();
        gfx::Rect frame = view->frame();
        View::animateWithDuration(kTransitionDuration,
                                  [&] { view->setFrame(frame.offset(0, frame.height())); });
    }
    if (!animated) {
        host->finishDismissal(top, std::move(completion));
        return;
    }
    host->transitioning_ = true;
    Application::shared().ignoreInteractionEventsFor(kTransitionDuration);
    base::RunLoop::main().postAfter(kTransitionDuration,
                                    [host, top, completion = std::move(completion)]() mutable {
                                        host->transitioning_ = false;
                                        host->finishDismissal(top, std::move(completion));
                                    });
}

void ViewController::finishDismissal(const std::shared_ptr<ViewController>& top,
                                     std::function<void()> completion) {
    // Walks the chain from the host down, taking each view off screen and unlinking both
    // directions; next is saved before presented_ is cleared.
    for (auto c = presented_; c;) {
        if (c->isViewLoaded()) c->view()->removeFromSuperview();
        auto next = c->presented_;
        c->presenting_.reset();
        c->presented_.reset();
        c = next;
    }
    presented_.reset();
    // The screen that was shown ends its disappearance before the host ends its appearance, then
    // the completion runs.
    top->endAppearanceTransition();
    endAppearanceTransition();
    if (completion) completion();
}

}  // namespace ui
