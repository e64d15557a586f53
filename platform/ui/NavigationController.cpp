/*
 * Keeps a stack of child view controllers under one NavigationBar and pushes, pops and replaces
 * them. Each change updates stack_, puts the new top's view in the container below the bar or
 * below the leaving view, syncs the bar's items in stackDidChange and then calls transition.
 * transition sends the appearance calls and then finishes at once or stores the finish in
 * pendingFinish_ and posts it to run later. A sliding pop moves the leaving screen through
 * beginLeaving, moveLeaving and endLeaving, and also moves the bar when the screen below hides it;
 * otherwise it cross-fades the bar's items. A left-edge pan drives the same slide step by step
 * through the interactive-pop methods. At most one finish is pending, and each new change first
 * runs it through finishPendingTransition.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"

namespace ui {

namespace {

// A release faster than this (points per second) decides an interactive pop by its direction alone.
constexpr double kPopFlickSpeed = 300;

}  // namespace

NavigationController::NavigationController() {
    bar_->onBackButton = [this] { popViewController(true); };
    edgePan_->setEdges(ScreenEdgePanGestureRecognizer::EdgeLeft);
    edgePan_->addTarget(this, [this](GestureRecognizer& g) { handleNavigationTransition(g); });
    // The edge swipe begins only with at least two screens, no pending finish and no interactive
    // pop already running.
    edgePan_->shouldBegin = [this](GestureRecognizer&) {
        return stack_.size() >= 2 && !pending_ && !interactive_;
    };
}

std::shared_ptr<NavigationController> NavigationController::make(std::shared_ptr<ViewController> root) {
    auto nav = std::make_shared<NavigationController>();
    nav->setRootViewController(root);
    return nav;
}

void NavigationController::setRootViewController(const std::shared_ptr<ViewController>& root) {
    // Only the first root is taken; a null root or a non-empty stack leaves things as they are.
    if (!root || !stack_.empty()) return;
    adopt(root);
    // The root entry never hides the bottom bar.
    stack_.push_back({root, false});
    stackDidChange();
}

void NavigationController::loadView() {
    ViewController::loadView();
    auto v = view();
    gfx::Rect b = v->bounds();
    // The bar sits 20 points down, below the status bar area, and keeps the full width through its
    // autoresizing mask.
    bar_->setFrame({0, 20, b.size.width, NavigationBar::kHeight});
    bar_->setAutoresizingMask(AutoresizingFlexibleWidth);
    v->addSubview(bar_);
    v->addGestureRecognizer(edgePan_);
    // Recognizers queued before the view loaded are added now; after this,
    // addRecognizerBesidePopGesture adds them directly.
    for (auto& recognizer : besidePopGesture_) v->addGestureRecognizer(recognizer);
    besidePopGesture_.clear();
}

void NavigationController::addRecognizerBesidePopGesture(std::shared_ptr<GestureRecognizer> recognizer) {
    if (isViewLoaded()) {
        view()->addGestureRecognizer(std::move(recognizer));
    } else {
        besidePopGesture_.push_back(std::move(recognizer));
    }
}

void NavigationController::viewDidLoad() {
    ViewController::viewDidLoad();
    // The top view is placed here because placeView does nothing before the view is loaded.
    if (auto top = topViewController()) placeView(top);
}

std::vector<ViewController*> NavigationController::appearanceChildren() const {
    if (stack_.empty()) return {};
    // Only the top screen takes part in this controller's appearance calls.
    return {stack_.back().controller.get()};
}

// --- The stack

std::vector<std::shared_ptr<ViewController>> NavigationController::viewControllers() const {
    std::vector<std::shared_ptr<ViewController>> list;
    for (auto& e : stack_) list.push_back(e.controller);
    return list;
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back().controller;
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    auto top = topViewController();
    if (!top) return nullptr;
    // A screen presented by the top one counts as the visible one.
    if (auto presented = top->presentedViewController()) return presented;
    return top;
}

bool NavigationController::hidesBottomBar() const {
    // The bottom bar is hidden if any entry is flagged.
    return std::any_of(stack_.begin(), stack_.end(), [](const Entry& e) { return e.hidesBottomBar; });
}

bool NavigationController::isOnScreen() const {
    // Appearing counts, so changes made during will-appear can still animate.
    return appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
}

void NavigationController::adopt(const std::shared_ptr<ViewController>& controller) {
    addChildViewController(controller);
}

void NavigationController::placeView(const std::shared_ptr<ViewController>& controller,
                                     ViewController* below) {
    if (!isViewLoaded()) return;
    auto container = view();
    auto v = controller->view();
    v->setFrame(container->bounds());
    v->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    // By default the view goes just below the bar. If below's view is in the container, the view
    // goes below it instead, so on a pop the screen coming back lies under the one leaving.
    View* above = bar_.get();
    if (below && below != controller.get() && below->isViewLoaded()) {
        View* belowView = below->view().get();
        if (belowView->superview() == container.get()) above = belowView;
    }
    container->insertSubviewBelow(v, above);
}

void NavigationController::stackDidChange() {
    std::vector<NavigationItem*> items;
    for (auto& e : stack_) items.push_back(&e.controller->navigationItem());
    // The bar going away with a popped screen still shows that screen's title and back item.
    if (barLeaves_ && (stack_.empty() || stack_.back().controller != leaving_))
        items.push_back(&leaving_->navigationItem());
    // While a swipe pops, the bar's own items are already those of the screen coming back: the leaving
    // ones fade out over them.
    if (interactive_ && bar_->leavingBar()) items.pop_back();
    bar_->setItems(std::move(items));
    // The tab bar's visibility depends on the stack's hidesBottomBar flags.
    if (auto tabs = tabBarController()) tabs->updateTabBarVisibility();
}

void NavigationController::finishPendingTransition() {
    if (!pending_) return;
    // The posted task is cancelled and its finish runs now, so the earlier transition's cleanup is
    // done before the new change starts.
    base::RunLoop::main().cancel(pending_);
    pending_ = 0;
    auto finish = std::move(pendingFinish_);
    // pendingFinish_ is cleared before the call, so a finish that stores a new one is not
    // overwritten.
    pendingFinish_ = nullptr;
    if (finish) finish();
}

void NavigationController::transition(std::shared_ptr<ViewController> from,
                                      std::shared_ptr<ViewController> to, bool animated,
                                      std::vector<std::shared_ptr<ViewController>> leaving) {
    bool onScreen = isOnScreen();
    // Animation happens only on screen and with animations enabled.
    animated = animated && onScreen && View::areAnimationsEnabled();
    // With no target, or the same one, no appearance calls are sent.
    bool changes = to && from != to;
    if (auto d = delegate.lock(); d && to) d->willShowViewController(*this, *to, animated);
    if (onScreen && changes) {
        if (from) from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    // The stored finish must not own this controller; the posted task keeps it alive instead.
    NavigationController* self = this;
    auto finish = [self, from, to, animated, onScreen, changes, leaving] {
        // endLeaving clears the slide first: the leaving screen, the pop fade, a lent tab bar and
        // the bar's offset.
        self->endLeaving();
        // Only the top screen's view stays in the container.
        auto top = self->topViewController();
        if (self->isViewLoaded()) {
            View* container = self->view().get();
            // Views of all the other children, including screens placed under the top during the
            // change, leave the container.
            for (auto& c : self->childViewControllers()) {
                if (c != top && c->isViewLoaded() && c->view()->superview() == container)
                    c->view()->removeFromSuperview();
            }
            for (auto& c : leaving) {
                if (c->isViewLoaded() && c->view()->superview() == container)
                    c->view()->removeFromSuperview();
            }
        }
        if (onScreen && changes) {
            if (from) from->endAppearanceTransition();
            to->endAppearanceTransition();
        }
        for (auto& c : leaving) {
            // Leaving controllers are detached only if this controller is still their parent.
            if (c->parentViewController() == self) c->removeFromParentViewController();
        }
        if (auto d = self->delegate.lock(); d && to) d->didShowViewController(*self, *to, animated);
    };
    if (!animated) {
        finish();
        return;
    }
    pendingFinish_ = std::move(finish);
    schedulePendingFinish(kTransitionDuration);
}

void NavigationController::schedulePendingFinish(base::TimeInterval after) {
    // Interaction is ignored for as long as the finish waits.
    Application::shared().ignoreInteractionEventsFor(after);
    auto self = std::static_pointer_cast<NavigationController>(sharedController());
    pending_ = base::RunLoop::main().postAfter(after, [self] {
        // pending_ is cleared before the finish runs, so code called from it sees no pending
        // transition.
        self->pending_ = 0;
        auto run = std::move(self->pendingFinish_);
        self->pendingFinish_ = nullptr;
        if (run) run();
    });
}

void NavigationController::beginLeaving(std::shared_ptr<ViewController> controller) {
    leaving_ = std::move(controller);
    leavingX_ = 0;
    // leavingX_ at 0 and leavingEnd_ at now mean no slide is under way yet.
    leavingEnd_ = base::uptime();
    // The tab bar that comes back with the screen below lies beneath the one going away.
    auto tabs = tabBarController();
    // The tab bar is lent only when this controller is the selected tab, its tab bar is hidden and
    // both views are loaded.
    if (!tabs || tabs->selectedViewController().get() != this || !tabs->tabBar().isHidden() ||
        !isViewLoaded() || !leaving_->isViewLoaded())
        return;
    // Here stack_ may still hold the leaving screen (interactive pop) or not (popTo), so that
    // screen is excluded by comparison. If any other entry hides the bottom bar, the screen below
    // has no tab bar to show.
    const bool hidesBelow = std::any_of(stack_.begin(), stack_.end(), [this](const Entry& e) {
        return e.hidesBottomBar && e.controller != leaving_;
    });
    if (hidesBelow) return;
    tabs->lendTabBar(*view(), leaving_->view().get());
    // tabBarLent_ makes endLeaving take the tab bar back.
    tabBarLent_ = true;
}

void NavigationController::moveLeaving(double x, base::TimeInterval duration) {
    if (!leaving_) return;
    leavingX_ = x;
    // The target x and the time the slide ends are kept, so setNavigationBarHidden can send the
    // bar to the same place in the remaining time.
    leavingEnd_ = base::uptime() + duration;
    auto move = [this, x] {
        if (leaving_->isViewLoaded()) {
            auto v = leaving_->view();
            // The offset is the target x minus the current x, so the view ends at x wherever it
            // started.
            v->setFrame(v->frame().offset(x - v->frame().minX(), 0));
        }
        if (barLeaves_) bar_->setFrame(bar_->frame().offset(x - bar_->frame().minX(), 0));
    };
    // The bar's items cross-fade as far as the screen has slid.
    const double width = isViewLoaded() ? view()->bounds().width() : 0;
    // Example: 320 wide, x at 160 gives fade progress 0.5; the bar ignores this when it has no
    // leaving bar.
    if (width > 0) bar_->setPopFade(x / width, duration);
    if (duration > 0) {
        View::animateWithDuration(duration, move);
    } else {
        View::performWithoutAnimation(move);
    }
}

void NavigationController::endLeaving() {
    leaving_.reset();
    // Ending the fade means the items are rebuilt, since the swipe rule in stackDidChange no
    // longer removes the top item.
    if (bar_->leavingBar()) {
        bar_->endPopFade();
        stackDidChange();
    }
    if (tabBarLent_) {
        tabBarLent_ = false;
        if (auto tabs = tabBarController()) tabs->takeBackTabBar();
    }
    // The steps below run only when the bar went away with the leaving screen.
    if (!barLeaves_) return;
    barLeaves_ = false;
    // In-flight animations are dropped, so the snap back to x 0 is not overridden.
    bar_->removeAllAnimations();
    View::performWithoutAnimation([this] { bar_->setFrame(bar_->frame().offset(-bar_->frame().minX(), 0)); });
    // The hidden state requested during the slide is applied only now.
    bar_->setHidden(barHiddenAtEnd_);
    stackDidChange();
    if (isOnScreen()) setNeedsStatusBarAppearanceUpdate();
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller,
                                              bool animated) {
    // Null controllers and pushes during an interactive pop are ignored, and so is a controller
    // already in the stack.
    if (!controller || interactive_) return;
    if (std::any_of(stack_.begin(), stack_.end(), [&](const Entry& e) { return e.controller == controller; }))
        return;
    finishPendingTransition();
    auto from = topViewController();
    // The root never hides; a pushed screen hides if it asks or any screen already in the stack
    // asks. Example: [A, B(asks)], push C, so C hides.
    bool hides = !stack_.empty() && (controller->hidesBottomBarWhenPushed() ||
                                     std::any_of(stack_.begin(), stack_.end(), [](const Entry& e) {
                                         return e.controller->hidesBottomBarWhenPushed();
                                     }));
    adopt(controller);
    stack_.push_back({controller, hides});
    // The pushed screen loads now, inside the stack, so view-did-load hooks see where it is.
    auto v = controller->view();
    placeView(controller);
    if (animated && from && isOnScreen() && View::areAnimationsEnabled()) {
        gfx::Rect frame = v->frame();
        // The view starts one width to the right and animates back to its frame.
        View::performWithoutAnimation([&] { v->setFrame(frame.offset(frame.width(), 0)); });
        View::animateWithDuration(kTransitionDuration, [&] { v->setFrame(frame); });
    }
    stackDidChange();
    transition(from, controller, animated, {});
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    if (stack_.size() < 2) return nullptr;
    // Pops to the entry below the top; the first popped controller is the old top.
    auto popped = popToViewController(stack_[stack_.size() - 2].controller.get(), animated);
    return popped.empty() ? nullptr : popped.front();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated) {
    if (stack_.empty()) return {};
    return popToViewController(stack_.front().controller.get(), animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const ViewController* controller, bool animated) {
    auto it = std::find_if(stack_.begin(), stack_.end(),
                           [&](const Entry& e) { return e.controller.get() == controller; });
    // Does nothing if the controller is not in the stack, is already the top, or an interactive
    // pop runs.
    if (it == stack_.end() || it + 1 == stack_.end() || interactive_) return {};
    finishPendingTransition();
    auto from = topViewController();
    std::vector<std::shared_ptr<ViewController>> popped;
    for (auto p = it + 1; p != stack_.end(); ++p) popped.push_back(p->controller);
    stack_.erase(it + 1, stack_.end());
    auto to = topViewController();
    placeView(to, from.get());
    // The slide needs the old top's view to be loaded.
    const bool slides = animated && isOnScreen() && View::areAnimationsEnabled() && from->isViewLoaded();
    // The items and visibility are taken before stackDidChange and before the will-appear calls in
    // transition, which may hide the bar.
    const std::vector<NavigationItem*> shown = bar_->items();
    const bool barShown = !bar_->isHidden();
    if (slides) {
        beginLeaving(from);
        moveLeaving(view()->bounds().width(), kTransitionDuration);
    }
    stackDidChange();
    transition(from, to, animated, popped);
    // A bar that stays (the screen below has one too, as its will-appear decided) fades its items
    // across as the screen slides.
    if (slides && barShown && !barLeaves_ && !bar_->isHidden()) {
        bar_->beginPopFade(shown);
        bar_->setPopFade(1, kTransitionDuration);
    }
    return popped;
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                              bool animated) {
    if (interactive_) return;
    finishPendingTransition();
    std::vector<std::shared_ptr<ViewController>> list;
    for (auto& c : controllers) {
        // Nulls and duplicates are dropped; the first occurrence keeps its place.
        if (c && std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
    }
    auto from = topViewController();
    std::vector<std::shared_ptr<ViewController>> leaving;
    for (auto& e : stack_) {
        // Controllers in the old stack but not in the new list are detached by the finish.
        if (std::find(list.begin(), list.end(), e.controller) == list.end()) leaving.push_back(e.controller);
    }
    stack_.clear();
    bool anyFlag = false;
    for (auto& c : list) {
        // Same rule as push, carried down the list: [A(asks), B, C] gives A false, B true, C true.
        bool hides = !stack_.empty() && (anyFlag || c->hidesBottomBarWhenPushed());
        anyFlag = anyFlag || c->hidesBottomBarWhenPushed();
        adopt(c);
        stack_.push_back({c, hides});
    }
    auto to = topViewController();
    if (to && to != from) placeView(to);
    stackDidChange();
    transition(from, to, animated, leaving);
}

// --- The bar

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    // While the bar leaves with a screen, the request is only recorded; endLeaving applies it.
    if (barLeaves_) {
        barHiddenAtEnd_ = hidden;
        return;
    }
    if (bar_->isHidden() == hidden) return;
    // Popping to a screen without a bar: the screen going away keeps its bar until it has gone.
    if (hidden && leaving_ && View::areAnimationsEnabled()) {
        barLeaves_ = true;
        barHiddenAtEnd_ = true;
        // The fade ends because the whole bar now leaves, showing the leaving screen's items
        // again.
        bar_->endPopFade();
        stackDidChange();
        const base::TimeInterval remaining = leavingEnd_ - base::uptime();
        auto move = [this] { bar_->setFrame(bar_->frame().offset(leavingX_ - bar_->frame().minX(), 0)); };
        if (remaining > 0) {
            View::animateWithDuration(remaining, move);
        } else {
            View::performWithoutAnimation(move);
        }
        if (isOnScreen()) setNeedsStatusBarAppearanceUpdate();
        return;
    }
    if (animated && View::areAnimationsEnabled()) {
        // The model is final at once; the presentation fades.
        bar_->setAlpha(hidden ? 1 : 0);
        bar_->setHidden(false);
        View::animateWithDuration(kTransitionDuration, [&] { bar_->setAlpha(hidden ? 0 : 1); });
    }
    bar_->setAlpha(1);
    bar_->setHidden(hidden);
    if (isOnScreen()) setNeedsStatusBarAppearanceUpdate();
}

// --- Interactive pop

bool NavigationController::beginInteractivePop() {
    // Same guard as the edge swipe's shouldBegin.
    if (stack_.size() < 2 || pending_ || interactive_) return false;
    auto from = stack_.back().controller;
    auto to = stack_[stack_.size() - 2].controller;
    // The screen coming back goes under the top one.
    placeView(to, from.get());
    beginLeaving(from);
    if (isOnScreen()) {
        // The appearance calls begin now; a cancel reverses them.
        from->beginAppearanceTransition(false, true);
        to->beginAppearanceTransition(true, true);
    }
    interactive_ = Interactive{from, to, 0};
    // A bar that stays (the screen below has one too, as its will-appear decided) fades its items
    // across as far as the swipe goes.
    if (!barLeaves_ && !bar_->isHidden()) {
        // The fade starts from the current items; stackDidChange then drops the top item, since an
        // interactive pop now runs.
        bar_->beginPopFade(bar_->items());
        stackDidChange();
    }
    return true;
}

void NavigationController::updateInteractivePop(double percent) {
    if (!interactive_) return;
    interactive_->percent = std::clamp(percent, 0.0, 1.0);
    // Example: 320 wide at 0.25 gives the leaving screen x 80.
    if (isViewLoaded()) moveLeaving(view()->bounds().size.width * interactive_->percent, 0);
}

void NavigationController::finishInteractivePop() {
    if (!interactive_) return;
    Interactive run = *interactive_;
    interactive_.reset();
    bool onScreen = isOnScreen();
    // The stack is popped only on finish, with interactive_ already cleared, so the bar's items
    // now end with the screen below.
    stack_.pop_back();
    stackDidChange();
    // Example: at 0.6 the rest of the slide takes 40% of kTransitionDuration.
    const base::TimeInterval rest = (1 - run.percent) * kTransitionDuration;
    if (isViewLoaded()) moveLeaving(view()->bounds().size.width, rest);
    NavigationController* self = this;
    pendingFinish_ = [self, run, onScreen] {
        self->endLeaving();
        if (run.from->isViewLoaded()) run.from->view()->removeFromSuperview();
        if (onScreen) {
            run.from->endAppearanceTransition();
            run.to->endAppearanceTransition();
        }
        if (run.from->parentViewController() == self) run.from->removeFromParentViewController();
        if (auto d = self->delegate.lock()) d->didShowViewController(*self, *run.to, true);
    };
    schedulePendingFinish(rest);
}

void NavigationController::cancelInteractivePop() {
    if (!interactive_) return;
    Interactive run = *interactive_;
    interactive_.reset();
    bool onScreen = isOnScreen();
    // The top screen comes back with the bar it had: it hears will-appear again, the one below
    // will-disappear.
    barHiddenAtEnd_ = false;
    if (onScreen) {
        run.to->beginAppearanceTransition(false, true);
        run.from->beginAppearanceTransition(true, true);
    }
    // Example: at 0.6 the slide back takes 60% of kTransitionDuration.
    const base::TimeInterval rest = run.percent * kTransitionDuration;
    moveLeaving(0, rest);
    NavigationController* self = this;
    pendingFinish_ = [self, run, onScreen] {
        self->endLeaving();
        if (self->isViewLoaded()) {
            // The top view is set back to the full bounds and the view below leaves the container.
            if (run.from->isViewLoaded()) run.from->view()->setFrame(self->view()->bounds());
            if (run.to->isViewLoaded()) run.to->view()->removeFromSuperview();
        }
        if (onScreen) {
            run.to->endAppearanceTransition();
            run.from->endAppearanceTransition();
        }
    };
    schedulePendingFinish(rest);
}

void NavigationController::handleNavigationTransition(GestureRecognizer& recognizer) {
    auto* pan = dynamic_cast<PanGestureRecognizer*>(&recognizer);
    if (!pan) return;
    // Before the view loads, the main screen's width is used.
    double width = isViewLoaded() ? view()->bounds().size.width : Screen::main().bounds().size.width;
    const View* in = isViewLoaded() ? view().get() : nullptr;
    switch (pan->state()) {
        case GestureState::Began:
            beginInteractivePop();
            break;
        case GestureState::Changed:
            if (width > 0) updateInteractivePop(pan->translationInView(in).x / width);
            break;
        case GestureState::Ended: {
            double v = pan->velocityInView(in).x;
            // Examples: a velocity of 400 finishes at any progress and -400 always cancels; 100
            // finishes only past half; at 0.7, -200 finishes and -350 cancels.
            bool finish = v > kPopFlickSpeed || (interactivePopPercent() > 0.5 && v > -kPopFlickSpeed);
            if (finish) {
                finishInteractivePop();
            } else {
                cancelInteractivePop();
            }
            break;
        }
        default:
            // Any other state cancels; this does nothing if no interactive pop began.
            cancelInteractivePop();
            break;
    }
}

}  // namespace ui
