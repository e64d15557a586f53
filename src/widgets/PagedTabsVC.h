#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "widgets/NavigationHooks.h"

namespace tvk {

// A horizontally paged area: whole pages side by side, no bouncing, no indicators, no scroll to top
// on a status-bar tap. The caller sets its delegate and content size.
std::shared_ptr<ui::ScrollView> makePagingScrollView(const gfx::Rect& frame);

// The page a swipe rests on: the nearest whole page.
long nearestPage(double offsetX, double width);

// A screen with a row of tabs under the navigation bar over a paged area of one `Page` per tab. A tab's
// page and its neighbours are built when it is first selected and stay for the screen's life. `Page`
// is a view with `setVc` (the screen that pushes from it).
template <class Page>
class PagedTabsVC : public ui::ViewController, public ui::ScrollViewDelegate {
  public:
    static constexpr double kTop = 64;

    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    long kNumberOfPages() const { return numberOfPages_; }
    // A page per tab, or nothing where none was built yet.
    const std::vector<std::shared_ptr<Page>>& listViews() const { return listViews_; }

    void viewWillAppear(bool animated) override {
        ui::ViewController::viewWillAppear(animated);
        if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
    }
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    // The tab bar follows a swipe.
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override {
        selectTab(pageAfterSwipe(scrollView.contentOffset().x, scrollView.frame().size.width));
    }

  protected:
    // The tab bar's frame: the view's width, right under the navigation bar.
    gfx::Rect tabBarFrame(double height) {
        const gfx::Rect b = view()->bounds();
        return {b.origin.x, kTop, b.size.width, height};
    }

    // Adds the tab bar and, under it down to the bottom, the paged area with an empty slot per tab.
    // Pans that begin at the area's left edge stay with the back swipe.
    void addTabBar(const std::shared_ptr<ui::View>& tabBar, long numberOfPages) {
        auto root = view();
        const gfx::Rect b = root->bounds();
        root->addSubview(tabBar);
        const double top = tabBar->frame().maxY();
        scrollView_ = makePagingScrollView({b.origin.x, top, b.size.width, b.size.height - top});
        scrollView_->setDelegate(std::dynamic_pointer_cast<ui::ScrollViewDelegate>(sharedController()));
        setDisableEdgePanGesture(*scrollView_, true);
        root->addSubview(scrollView_);
        numberOfPages_ = numberOfPages;
        scrollView_->setContentSize({b.size.width * static_cast<double>(numberOfPages), b.size.height - top});
        listViews_.assign(static_cast<size_t>(numberOfPages), nullptr);
    }

    // For the tab bar's change block; holds the screen weakly.
    std::function<void(long)> selectionBlock() {
        std::weak_ptr<ui::ViewController> weak = sharedController();
        return [weak](long index) {
            if (auto self = std::static_pointer_cast<PagedTabsVC>(weak.lock()))
                self->didChangeSelected(index);
        };
    }

    // A tab was selected: its page and the neighbours are built, and the area scrolls to it.
    virtual void didChangeSelected(long index) {
        loadScrollViewWithPage(index - 1);
        loadScrollViewWithPage(index);
        loadScrollViewWithPage(index + 1);
        scrollView_->setContentOffset({scrollView_->frame().size.width * static_cast<double>(index), 0},
                                      true);
    }

    // The page of a tab, with the frame of the paged area's bounds.
    virtual std::shared_ptr<Page> makePage(long page, const gfx::Rect& frame) = 0;
    // Hands the index to the tab bar, which runs its change block.
    virtual void selectTab(long index) = 0;
    virtual long pageAfterSwipe(double offsetX, double width) const { return nearestPage(offsetX, width); }

  private:
    void loadScrollViewWithPage(long page) {
        if (page < 0 || page >= numberOfPages_) return;
        auto& slot = listViews_[static_cast<size_t>(page)];
        const gfx::Rect b = scrollView_->bounds();
        if (!slot) {
            slot = makePage(page, {0, 0, b.size.width, b.size.height});
            slot->setVc(sharedController());
        }
        if (!slot->superview()) {
            slot->setFrame(
                {static_cast<double>(page) * b.size.width, b.origin.y, b.size.width, b.size.height});
            scrollView_->addSubview(slot);
        }
    }

    std::shared_ptr<ui::ScrollView> scrollView_;
    long numberOfPages_ = 0;
    std::vector<std::shared_ptr<Page>> listViews_;
};

}  // namespace tvk
