#pragma once

#include <memory>
#include <vector>

#include "platform/ui/TabBar.h"
#include "platform/ui/ViewController.h"

namespace ui {

class TabBarController;

class TabBarControllerDelegate {
  public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool shouldSelectViewController(TabBarController& tabs, ViewController& vc) { return true; }
    // Only the member's taps, never a selection made in code.
    virtual void didSelectViewController(TabBarController& tabs, ViewController& vc) {}
};

// Tabs of controllers over a tab bar. The bar hides while the selected tab is a navigation
// controller with a screen pushed to hide it.
class TabBarController : public ViewController {
  public:
    TabBarController();

    std::weak_ptr<TabBarControllerDelegate> delegate;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return controllers_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers);
    size_t selectedIndex() const { return selected_; }
    // Selection in code; subclasses may add to it.
    virtual void setSelectedIndex(size_t index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const ViewController* controller);

    TabBar& tabBar() { return *tabBar_; }
    // The member's tap on a tab: the delegate may refuse it and hears of it after.
    void tapTab(size_t index);
    // Re-reads the hiding rule; navigation controllers call it when their stack changes.
    void updateTabBarVisibility();
    // A pop that brings the bar back shows it beneath the screen sliding away, as on the phone: the bar
    // lies in `into` (the tab's view) below `below` until it is taken back.
    void lendTabBar(View& into, View* below);
    void takeBackTabBar();

    ViewController* childViewControllerForStatusBarStyle() const override {
        return selectedViewController().get();
    }

    void loadView() override;
    void viewDidLoad() override;

  protected:
    std::vector<ViewController*> appearanceChildren() const override;

  private:
    void select(size_t index);
    void placeSelectedView();
    // Where the bar lies at home: along the bottom of the controller's view.
    gfx::Rect homeTabBarFrame();

    std::vector<std::shared_ptr<ViewController>> controllers_;
    size_t selected_ = 0;
    std::shared_ptr<TabBar> tabBar_ = std::make_shared<TabBar>();
    bool tabBarLent_ = false;
};

}  // namespace ui
