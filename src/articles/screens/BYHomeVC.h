#pragma once

#include <memory>
#include <string>
#include <vector>

#include "articles/MArticle.h"
#include "articles/screens/HomeListView.h"
#include "articles/screens/HomeMenuView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "shell/TabBarController.h"

namespace tvk {

// The "文章" tab: the channel bar with its editor over a paged area of one article list per chosen
// channel. Only the pages next to the current one have views; farther ones are recycled.
class BYHomeVC : public ui::ViewController, public ui::ScrollViewDelegate, public ResetsContentOffset {
  public:
    using Names = HomeMenuView::Names;
    static constexpr long kNoPage = -777;
    static constexpr size_t kSpareViews = 2;

    BYHomeVC();

    const std::shared_ptr<HomeMenuView>& menuView() const { return menuView_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::ImageView>& placeholderView() const { return placeholderView_; }
    long kNumberOfPages() const { return numberOfPages_; }
    long currentPage() const { return currentPage_; }
    // One slot per page: its list view, or nothing.
    const std::vector<std::shared_ptr<HomeListView>>& listViews() const { return listViews_; }
    const std::vector<std::shared_ptr<HomeListView>>& reusableViews() const { return reusableViews_; }
    const Names& selectedNames() const { return *selectedNames_; }
    const Names& unselectedNames() const { return *unselectedNames_; }

    void setCurrentPage(long page);
    // "<title>_<channel>" of the current page, for the analytics page hooks.
    std::string currentPageName() const;
    // The tab tapped again: the current list scrolls to its top.
    void viewControllerResetContentOffset(ui::ViewController& viewController) override;
    // Rebuilds every page from the chosen channels.
    void resetScrollViewSubViews();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  private:
    void loadScrollViewWithPage(long page);
    void recoverViewsWithPage(long page);
    void getArticleCategorys();
    void topsDidChange(long index);
    void showGuideIfNeeded();

    std::shared_ptr<HomeMenuView> menuView_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::ImageView> placeholderView_;
    long numberOfPages_ = 0;
    long currentPage_ = 0;
    std::vector<std::shared_ptr<HomeListView>> listViews_;
    std::vector<std::shared_ptr<HomeListView>> reusableViews_;
    std::shared_ptr<Names> selectedNames_;
    std::shared_ptr<Names> unselectedNames_;
    std::shared_ptr<MArticle> categoryRequest_;
};

}  // namespace tvk
