#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/HookList.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewControllerBase.h"

namespace ui {

class Button;
class NavigationController;
class TabBarController;

// A screen: it owns a view, made at full screen size the first time it is asked for, and hears the
// appearance calls in the platform's order. Controllers are shared; parents hold children strongly.
class ViewController : public ViewControllerBase {
  public:
    // Push, pop and modal transitions take this long when animated.
    static constexpr base::TimeInterval kTransitionDuration = 0.35;

    ViewController() = default;
    ~ViewController() override;

    std::shared_ptr<ViewController> sharedController() {
        return std::static_pointer_cast<ViewController>(shared_from_this());
    }

    // --- The view
    std::shared_ptr<View> view() override;
    bool isViewLoaded() const override { return view_ != nullptr; }
    // For loadView overrides.
    void setView(std::shared_ptr<View> view);
    // Makes the view; the default is a plain view as large as the screen.
    virtual void loadView();
    // Overrides call the base first: it runs the view-did-load hook.
    virtual void viewDidLoad();
    // Run at the start of every controller's base viewDidLoad (for a back-item hook and the like).
    static base::HookList<void(ViewController&)>& viewDidLoadHooks();

    // --- Appearance (overrides call the base)
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    // Drives the four calls above for this controller and its shown children. Containers and
    // windows call these; screens do not.
    void beginAppearanceTransition(bool appearing, bool animated) override;
    void endAppearanceTransition() override;
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    Appearance appearance() const { return appearance_; }

    // --- Identity on bars
    const std::string& title() const { return title_; }
    // Also the navigation item's title and the tab's title, as on the platform.
    void setTitle(std::string title);
    NavigationItem& navigationItem();
    TabBarItem& tabBarItem();
    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    // A container that lets a child decide the status bar style answers that child.
    virtual ViewController* childViewControllerForStatusBarStyle() const { return nullptr; }
    // Applies the style of the controller on top of this one's tree (also done after every appearance).
    void setNeedsStatusBarAppearanceUpdate();
    // On (the default): each time the screen is about to appear, its scroll view (the view itself,
    // else its first subview) gets content and indicator insets for the bars the content runs under
    // (64 at the top under a translucent navigation bar, 49 at the bottom over a shown tab bar), and
    // content resting at its top stays there.
    bool automaticallyAdjustsScrollViewInsets() const { return adjustsInsets_; }
    void setAutomaticallyAdjustsScrollViewInsets(bool adjusts) { adjustsInsets_ = adjusts; }

    // --- Containment
    ViewController* parentViewController() const { return parent_.lock().get(); }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    // The nearest navigation or tab bar controller above (this one excluded).
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // --- Modal presentation
    // Presented over the whole window from the outermost controller of this one's tree. A controller
    // that already presents something, or one already presented, is refused (false).
    bool presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                               std::function<void()> completion = nullptr);
    // Dismisses what this controller presents; when it presents nothing, the presentation it is
    // part of (a screen deep in a presented navigation stack closes the whole stack).
    void dismissViewController(bool animated, std::function<void()> completion = nullptr);
    std::shared_ptr<ViewController> presentedViewController() const;
    std::shared_ptr<ViewController> presentingViewController() const;

  protected:
    // The children that appear and disappear with this controller.
    virtual std::vector<ViewController*> appearanceChildren() const { return {}; }

  private:
    ViewController* outermost();
    void adjustScrollViewInsets();
    void finishDismissal(const std::shared_ptr<ViewController>& presented, std::function<void()> completion);

    std::shared_ptr<View> view_;
    std::string title_;
    std::unique_ptr<NavigationItem> navigationItem_;
    std::unique_ptr<TabBarItem> tabBarItem_;
    bool hidesBottomBarWhenPushed_ = false;
    bool adjustsInsets_ = true;
    gfx::EdgeInsets appliedInsets_;
    Appearance appearance_ = Appearance::Disappeared;
    bool appearanceAnimated_ = false;

    std::weak_ptr<ViewController> parent_;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    bool transitioning_ = false;
};

}  // namespace ui
