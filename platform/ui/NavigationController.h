#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/RunLoop.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/ViewController.h"

namespace ui {

class NavigationController;

class NavigationControllerDelegate {
  public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController& nav, ViewController& vc, bool animated) {}
    virtual void didShowViewController(NavigationController& nav, ViewController& vc, bool animated) {}
};

// A stack of screens under a navigation bar. While the controller is on screen, every change of the
// top screen runs the appearance calls in the platform's order: the old top's will-disappear, the new
// top's will-appear, then (after the transition when animated) did-disappear and did-appear.
class NavigationController : public ViewController {
  public:
    static std::shared_ptr<NavigationController> make(std::shared_ptr<ViewController> root = nullptr);
    NavigationController();
    // A root for a controller made without one (subclasses).
    void setRootViewController(const std::shared_ptr<ViewController>& root);

    std::weak_ptr<NavigationControllerDelegate> delegate;

    // --- The stack
    std::vector<std::shared_ptr<ViewController>> viewControllers() const;
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated);
    // A controller already on the stack is not pushed again.
    void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    // Nothing is popped from a stack of one.
    std::shared_ptr<ViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(const ViewController* controller,
                                                                     bool animated);
    std::shared_ptr<ViewController> topViewController() const;
    // What the member sees: what the top presents, else the top.
    std::shared_ptr<ViewController> visibleViewController() const;
    // Whether a push or pop is still animating.
    bool isTransitioning() const { return pending_ != 0; }

    // --- The bar
    NavigationBar& navigationBar() { return *bar_; }
    // While the bar leaves with a screen sliding away, the state it takes when that screen is gone.
    bool isNavigationBarHidden() const { return barLeaves_ ? barHiddenAtEnd_ : bar_->isHidden(); }
    void setNavigationBarHidden(bool hidden, bool animated);

    // --- Interactive pop, percent driven
    // The platform's edge swipe; any other pan may drive the same transition through
    // handleNavigationTransition.
    ScreenEdgePanGestureRecognizer& interactivePopGestureRecognizer() { return *edgePan_; }
    // Another recogniser on the view that holds the edge swipe: added now when the view is loaded,
    // else when it loads, so that asking for it loads no screen.
    void addRecognizerBesidePopGesture(std::shared_ptr<GestureRecognizer> recognizer);
    void handleNavigationTransition(GestureRecognizer& pan);
    bool beginInteractivePop();
    // 0 (nothing moved) .. 1 (the top screen is gone to the right).
    void updateInteractivePop(double percent);
    void finishInteractivePop();
    void cancelInteractivePop();
    bool isInteractivePopRunning() const { return interactive_.has_value(); }
    double interactivePopPercent() const { return interactive_ ? interactive_->percent : 0; }

    // The tab bar hides while a screen on this stack was pushed with hidesBottomBarWhenPushed set on it
    // or on a screen already on the stack at that moment.
    bool hidesBottomBar() const;

    // From the bar, as on the platform: a black bar asks for light status bar text.
    StatusBarStyle preferredStatusBarStyle() const override {
        return bar_->barStyle() == BarStyle::Black ? StatusBarStyle::LightContent : StatusBarStyle::Default;
    }
    // With the bar hidden the screen on top draws under the status bar, so it decides the style.
    ViewController* childViewControllerForStatusBarStyle() const override {
        return isNavigationBarHidden() ? topViewController().get() : nullptr;
    }

    void loadView() override;
    void viewDidLoad() override;

  protected:
    std::vector<ViewController*> appearanceChildren() const override;

  private:
    struct Entry {
        std::shared_ptr<ViewController> controller;
        bool hidesBottomBar = false;
    };
    struct Interactive {
        std::shared_ptr<ViewController> from;
        std::shared_ptr<ViewController> to;
        double percent = 0;
    };

    bool isOnScreen() const;
    void adopt(const std::shared_ptr<ViewController>& controller);
    // Into the container below `below`'s view when that is there, else right below the bar.
    void placeView(const std::shared_ptr<ViewController>& controller, ViewController* below = nullptr);
    void stackDidChange();
    void finishPendingTransition();
    void schedulePendingFinish(base::TimeInterval after);
    // The popped screen slides off above the one it uncovers; the bar goes with it when the screen
    // below has none.
    void beginLeaving(std::shared_ptr<ViewController> controller);
    void moveLeaving(double x, base::TimeInterval duration);
    void endLeaving();
    // From one top to another; `leaving` controllers leave the containment once it ends.
    void transition(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to, bool animated,
                    std::vector<std::shared_ptr<ViewController>> leaving);

    std::vector<Entry> stack_;
    std::shared_ptr<NavigationBar> bar_ = std::make_shared<NavigationBar>();
    std::shared_ptr<ScreenEdgePanGestureRecognizer> edgePan_ = ScreenEdgePanGestureRecognizer::make();
    std::vector<std::shared_ptr<GestureRecognizer>> besidePopGesture_;
    base::RunLoop::TaskId pending_ = 0;
    std::function<void()> pendingFinish_;
    std::optional<Interactive> interactive_;
    std::shared_ptr<ViewController> leaving_;
    double leavingX_ = 0;
    base::TimeInterval leavingEnd_ = 0;
    bool barLeaves_ = false;
    bool barHiddenAtEnd_ = false;
    bool tabBarLent_ = false;
};

}  // namespace ui
