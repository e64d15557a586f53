/*
 * Keeps the chosen and unchosen channel names in shared lists handed to the menu view, and stores
 * them in the article cache when the menu reports a change. Each chosen channel becomes one page
 * of a horizontal paging scroll view. Only the current page and its neighbours get list views,
 * which come from a spare pool or are created new, and views far from the current page return to
 * the pool. A category request may replace the lists unless the editor is open.
 */
#include "articles/screens/BYHomeVC.h"

#include <algorithm>
#include <cmath>

#include "articles/MArticleMemCache.h"
#include "articles/screens/GuideView.h"
#include "platform/ui/NavigationController.h"
#include "shell/MGlobal.h"
#include "widgets/AppColor.h"
#include "widgets/PagedTabsVC.h"

namespace tvk {

namespace {

constexpr double kStatusBar = 20;
constexpr double kTop = 64;
constexpr double kTabBar = 49;

}  // namespace

// Starts from the cached lists, so the bar has channels before the request answers.
BYHomeVC::BYHomeVC()
    : selectedNames_(
          std::make_shared<Names>(MArticleMemCache::sharedInstance()->selectedCategoryNamesCache())),
      unselectedNames_(
          std::make_shared<Names>(MArticleMemCache::sharedInstance()->unselectedCategoryNamesCache())) {}

void BYHomeVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    if (auto navigation = navigationController()) setTitle(navigation->title());
    auto root = view();
    root->setBackgroundColor(colorWithHexString("#FF8000"));
    const gfx::Rect b = root->bounds();
    const double x = b.origin.x;
    const double w = b.size.width;
    const double h = b.size.height;

    placeholderView_ = ui::ImageView::make({x, kTop, w, h - kTop - kTabBar});
    placeholderView_->setBackgroundColor(colorWithHexString("#f8f8f8"));
    if (auto image = ui::Image::imageNamed("pic_loading")) placeholderView_->setImage(*image);
    placeholderView_->setContentMode(ui::ContentMode::Center);
    root->addSubview(placeholderView_);

    scrollView_ = makePagingScrollView({x, kTop, w, h - kTop});
    scrollView_->setDelegate(std::dynamic_pointer_cast<ui::ScrollViewDelegate>(sharedController()));
    root->addSubview(scrollView_);

    menuView_ = HomeMenuView::make({x, kStatusBar, w, h - kTop - 5});
    menuView_->setActive(false);
    root->addSubview(menuView_);

    resetScrollViewSubViews();

    // The blocks hold the controller weakly, because the menu view that stores them is owned by
    // the controller, and a strong capture would keep both alive.
    std::weak_ptr<ui::ViewController> weak = sharedController();
    auto self = [weak] { return std::static_pointer_cast<BYHomeVC>(weak.lock()); };
    menuView_->topsDidChangeBlock = [self](HomeMenuView&, long index) {
        if (auto vc = self()) vc->topsDidChange(index);
    };
    menuView_->listBar()->itemTouchedBlock = [self](BYListBar&, const std::string&, long index) {
        if (auto vc = self()) vc->setCurrentPage(index);
    };
    menuView_->menuItemTouchedWhenUnactiveBlock = [self](HomeMenuView&, long index) {
        if (auto vc = self()) vc->setCurrentPage(index);
    };
    menuView_->setSelectedTops(selectedNames_, unselectedNames_);

    getArticleCategorys();

    // setCurrentPage ignores the page it already has, and currentPage_ starts at 0, so the
    // sentinel makes this first call run in full.
    currentPage_ = kNoPage;
    setCurrentPage(0);
}

void BYHomeVC::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, animated);
}

void BYHomeVC::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    showGuideIfNeeded();
}

void BYHomeVC::showGuideIfNeeded() {
    // Waits until the intro guide has been shown, and skips the home guide once its flag is
    // stored.
    if (MGlobal::didShowGuideOrNotWithType(GuideTypeHome) || !MGlobal::didShowIntroGuide()) return;
    // Counted as shown only once it is on the window.
    if (HomeGuideView::show()) MGlobal::setGuideShowOrNot(true, GuideTypeHome);
}

void BYHomeVC::topsDidChange(long index) {
    auto cache = MArticleMemCache::sharedInstance();
    // Stores the shared lists as they now stand, then moves to the page the menu reported and
    // rebuilds every page for the new channel list.
    cache->setSelectedCategoryNamesCache(*selectedNames_);
    cache->setUnselectedCategoryNamesCache(*unselectedNames_);
    setCurrentPage(index);
    resetScrollViewSubViews();
}

void BYHomeVC::getArticleCategorys() {
    categoryRequest_ = std::make_shared<MArticle>();
    std::weak_ptr<ui::ViewController> weak = sharedController();
    categoryRequest_->getArticleCategorys([weak](std::optional<ArticleCategoryNames> names, auto error) {
        auto self = std::static_pointer_cast<BYHomeVC>(weak.lock());
        if (!self) return;
        // Releasing the request here ends its lifetime; the member kept it alive until the answer
        // came.
        self->categoryRequest_.reset();
        // A failure, a missing answer or an empty chosen list keeps the cached channels.
        if (error || !names || names->selected.empty()) return;
        // The member is editing: the answer would undo the edit under the editor's hands. The merged
        // lists are stored already and come back at the next start.
        if (self->menuView_->isActive()) return;
        *self->selectedNames_ = names->selected;
        *self->unselectedNames_ = names->unselected;
        self->menuView_->setSelectedTops(self->selectedNames_, self->unselectedNames_);
        self->resetScrollViewSubViews();
    });
}

void BYHomeVC::resetScrollViewSubViews() {
    numberOfPages_ = static_cast<long>(selectedNames_->size());
    // Only channels that exist can be current.
    const long clamped = std::clamp(currentPage_, 0L, std::max(0L, numberOfPages_ - 1));
    // The sentinel is never clamped, so it keeps meaning "no page yet".
    if (currentPage_ != kNoPage && clamped != currentPage_) currentPage_ = clamped;
    if (currentPage_ != kNoPage) menuView_->listBar()->setSelectedIndex(currentPage_);

    // Every live view moves into the spare pool, once each, before the slots are emptied, so the
    // loads below reuse those views instead of creating new ones.
    for (auto& view : listViews_) {
        if (!view) continue;
        if (std::find(reusableViews_.begin(), reusableViews_.end(), view) == reusableViews_.end()) {
            reusableViews_.push_back(view);
        }
        view->removeFromSuperview();
    }
    listViews_.assign(static_cast<size_t>(numberOfPages_), nullptr);

    const gfx::Size size = scrollView_->frame().size;
    scrollView_->setContentSize({size.width * static_cast<double>(numberOfPages_), size.height});
    const long page = currentPage_ == kNoPage ? 0 : currentPage_;
    scrollView_->setContentOffset({size.width * static_cast<double>(page), 0}, false);
    // Neighbours out of range, such as page -1 or a page past the last, are ignored by
    // loadScrollViewWithPage.
    loadScrollViewWithPage(page - 1);
    loadScrollViewWithPage(page);
    loadScrollViewWithPage(page + 1);
}

void BYHomeVC::loadScrollViewWithPage(long page) {
    if (page < 0 || page >= numberOfPages_) return;
    auto& slot = listViews_[static_cast<size_t>(page)];
    const gfx::Size size = scrollView_->bounds().size;
    // An empty slot takes the oldest spare view, or a new one bound to this controller, and is
    // pointed at this page's channel. Only the current page is passed true for scrolling to its
    // top.
    if (!slot) {
        if (!reusableViews_.empty()) {
            slot = reusableViews_.front();
            reusableViews_.erase(reusableViews_.begin());
        } else {
            slot = HomeListView::make({0, 0, size.width, size.height});
            slot->setVc(sharedController());
        }
        slot->setCategory(MArticle::categoryWithName((*selectedNames_)[static_cast<size_t>(page)]));
        slot->scrollViewToTop(page == currentPage_);
    }
    // A view already in the scroll view keeps its frame. A new or reused one is placed at page ×
    // width, for example page 2 at x = 640 in a 320-wide area.
    if (!slot->superview()) {
        slot->setFrame({static_cast<double>(page) * size.width, 0, size.width, size.height});
        scrollView_->addSubview(slot);
    }
}

void BYHomeVC::recoverViewsWithPage(long page) {
    // Stops once the pool holds kSpareViews. Slots within two pages of page are kept, so for page
    // 0 only slots 3 and up can be freed, and views beyond the cap stay attached.
    for (size_t i = 0; i < listViews_.size() && reusableViews_.size() < kSpareViews; ++i) {
        auto& slot = listViews_[i];
        if (!slot || std::abs(static_cast<long>(i) - page) < 3) continue;
        slot->removeFromSuperview();
        reusableViews_.push_back(slot);
        slot = nullptr;
    }
}

void BYHomeVC::setCurrentPage(long page) {
    if (page == currentPage_) return;
    currentPage_ = page;
    // Freeing far views first lets the neighbour loads below reuse them.
    recoverViewsWithPage(page);
    menuView_->listBar()->setSelectedIndex(page);
    loadScrollViewWithPage(page - 1);
    loadScrollViewWithPage(page);
    loadScrollViewWithPage(page + 1);
    scrollView_->setContentOffset({scrollView_->frame().size.width * static_cast<double>(page), 0}, true);
    // Each loaded list is told through scrollViewToTop whether it is the current one.
    for (size_t i = 0; i < listViews_.size(); ++i) {
        if (listViews_[i]) listViews_[i]->scrollViewToTop(static_cast<long>(i) == page);
    }
}

std::string BYHomeVC::currentPageName() const {
    const bool valid = currentPage_ >= 0 && currentPage_ < static_cast<long>(selectedNames_->size());
    // Falls back to the unknown-list name while currentPage_ is kNoPage or lies past the channels.
    return title() + "_" + (valid ? (*selectedNames_)[static_cast<size_t>(currentPage_)] : "未知列表页");
}

void BYHomeVC::viewControllerResetContentOffset(ui::ViewController&) {
    // Does nothing while there is no valid current page, for example before the first page is set.
    if (currentPage_ < 0 || currentPage_ >= static_cast<long>(listViews_.size())) return;
    if (auto& list = listViews_[static_cast<size_t>(currentPage_)]) list->resetContentOffset();
}

void BYHomeVC::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    setCurrentPage(nearestPage(scrollView.contentOffset().x, scrollView.frame().size.width));
}

}  // namespace tvk
