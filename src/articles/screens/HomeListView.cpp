/*
 * Runs one channel's article list page as the table's data source and delegate. Each time it is
 * added to a superview it fills elements_ from the cache, and it requests articles through
 * MArticle on first display, on a pull and at the list's end. showing_ is bumped on every add,
 * removal and channel change; deferred reloads and answers carry the value from their start and
 * are ignored once it differs, while requests_ holds each pending MArticle until its answer
 * arrives. Taps open the article page or, from the head buttons, the ranking page, pushed through
 * the weakly held view controller's navigation controller.
 */
#include "articles/screens/HomeListView.h"

#include <algorithm>

#include "articles/ArticleDisplayTexts.h"
#include "articles/screens/ArticleCellMixins.h"
#include "articles/screens/RankVC.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "shell/AppScreens.h"
#include "widgets/AppColor.h"
#include "widgets/ScrollViewPullRefresh.h"
#include "widgets/ViewUtilities.h"

namespace tvk {

std::shared_ptr<HomeListView> HomeListView::make(const gfx::Rect& frame) {
    auto view = std::make_shared<HomeListView>(frame);
    // Data source, delegate and both scroll handlers are set here, not in the constructor, because
    // they need the view's shared pointer; the handlers hold it weakly so the table does not keep
    // the view alive.
    view->tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(view));
    view->tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(view));
    std::weak_ptr<HomeListView> weak = view;
    addPullToRefresh(*view->tableView_, [weak] {
        if (auto self = weak.lock()) self->getArticleListWithIsLaest(true);
    });
    addInfiniteScrolling(*view->tableView_, [weak] {
        if (auto self = weak.lock()) self->getArticleListWithIsLaest(false);
    });
    return view;
}

HomeListView::HomeListView(const gfx::Rect& frame) : ui::View(frame) {
    tableView_ = ui::TableView::make(bounds(), ui::TableViewStyle::Grouped);
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(lightLightGrayColor());
    // The bottom inset keeps the last rows clear of the kTabBarRoom points of the tab bar.
    tableView_->setContentInset({0, 0, kTabBarRoom, 0});
    tableView_->setScrollIndicatorInsets({0, 0, kTabBarRoom, 0});
    tableView_->setClipsToBounds(true);
    ArticleCellMixins::registerArticleCells(*tableView_);
    addSubview(tableView_);

    HomeListHeadView::registerNib();
    // A failed load leaves headView_ null; each later use checks it and falls back to the thin
    // empty header.
    headView_ = xibView<HomeListHeadView>();
    if (headView_) {
        for (auto& button : headView_->buttons()) {
            button->addTarget(this, &HomeListView::rankButtonsTouched, ui::ControlEventTouchUpInside);
        }
    }
    // This 0.1-high view is the header whenever the ranking head is not shown.
    nilHeadView_ = ui::View::make({0, 0, frame.size.width, 0.1});
    tableView_->setTableHeaderView(nilHeadView_);
}

HomeListView::~HomeListView() = default;

void HomeListView::setCategory(std::shared_ptr<const PBArticleCategory> category) {
    // Only a real change drops pending requests and bumps showing_; setting the same channel again
    // lets its loads finish.
    if (category != category_) {
        dropRequests();
        ++showing_;
    }
    category_ = std::move(category);
}

bool HomeListView::isHotChannel() const { return category_ && category_->name() == kHotChannel; }

void HomeListView::layoutSubviews() { tableView_->setFrame(bounds()); }

void HomeListView::scrollViewToTop(bool scrollsToTop) { tableView_->setScrollsToTop(scrollsToTop); }

void HomeListView::resetContentOffset() {
    tableView_->setContentOffset({0, -tableView_->contentInset().top}, true);
}

void HomeListView::willMoveToSuperview(ui::View* newSuperview) {
    // Bumped on both add and removal, so work started in an earlier showing is seen as stale.
    ++showing_;
    if (newSuperview) {
        if (headView_) headView_->setFrame({0, 0, bounds().size.width, HomeListHeadView::kHeight});
        // The header is chosen only here, so a new channel shows its header from the next add on.
        tableView_->setTableHeaderView(isHotChannel() && headView_ ? headView_ : nilHeadView_);
        std::weak_ptr<HomeListView> weak = std::static_pointer_cast<HomeListView>(sharedView());
        const uint64_t showing = showing_;
        // The reload runs on a later main-loop turn and is skipped if the view was removed or
        // re-added meanwhile.
        base::dispatchMain([weak, showing] {
            auto self = weak.lock();
            if (self && self->showing_ == showing) self->reloadElements();
        });
        return;
    }
    // Leaving the pages: nothing of this channel may arrive any more.
    dropRequests();
    tableView_->setTableHeaderView(nilHeadView_);
    // Rows are emptied on removal, so the next add starts from the cache and not from what was
    // shown before.
    elements_.clear();
    tableView_->reloadData();
    tableView_->setContentOffset({0, -tableView_->contentInset().top}, false);
}

void HomeListView::dropRequests() {
    // With no pending request the refresh spinners are left as they are.
    if (requests_.empty()) return;
    // Answers that still arrive find showing_ changed and leave the rows alone.
    requests_.clear();
    stopPullToRefresh(*tableView_);
    stopInfiniteScrolling(*tableView_);
}

void HomeListView::reloadElements() {
    // A reload shows the cache as it is: it replaces the rows, so rows are never doubled.
    elements_ = MArticle::articleListCacheWithCateIndex(categoryId());
    tableView_->reloadData();
    // The newest page is requested when the cache is empty or the channel has had no answer since
    // the app opened.
    if (elements_.empty() || !didRefreshSicnceOpen(category_)) getArticleListWithIsLaest(true);
}

void HomeListView::getArticleListWithIsLaest(bool newest) {
    // The newest page uses time 0; a load-more sends the last row's time so older articles follow,
    // but on an empty list it also sends 0.
    const int32_t time = newest || elements_.empty() ? 0 : elements_.back()->time();
    auto request = std::make_shared<MArticle>();
    requests_.push_back(request);
    std::weak_ptr<HomeListView> weak = std::static_pointer_cast<HomeListView>(sharedView());
    const uint64_t showing = showing_;
    auto category = category_;
    // The raw pointer only identifies this request in requests_ when the answer arrives.
    MArticle* key = request.get();
    request->getArticlesWithCategoryId(
        categoryId(), time,
        [weak, showing, category, newest, time, key](std::optional<Articles> articles, auto error) {
            auto self = weak.lock();
            if (!self) return;
            std::erase_if(self->requests_, [key](auto& r) { return r.get() == key; });
            // Set on any answer, errors included, and before the showing check, so a late answer
            // still counts as this run's refresh.
            if (category) setDidRefreshSicnceOpen(category, true);
            // An answer for a channel the page no longer shows is not this page's.
            if (self->showing_ != showing) return;
            auto& table = *self->tableView_;
            if (!error && articles) {
                // A load-more on an empty list asks for the newest page too: it replaces the rows like
                // a pull, so the page is never there twice.
                if (time == 0) {
                    self->elements_ = *articles;
                } else {
                    self->elements_.insert(self->elements_.end(), articles->begin(), articles->end());
                }
                table.reloadData();
                // An empty page turns infinite scrolling off since nothing older came; any
                // non-empty page turns it back on.
                setInfiniteScrollingEnable(table, !articles->empty());
            }
            // The spinner of the kind that started the request stops whether it succeeded or
            // failed.
            if (newest) {
                stopPullToRefresh(table);
            } else {
                stopInfiniteScrolling(table);
            }
        });
}

int HomeListView::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(elements_.size()); }

std::shared_ptr<ui::TableViewCell> HomeListView::cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) {
    // at() checks the row against elements_.
    return ArticleCellMixins::tableView(table, *elements_.at(static_cast<size_t>(indexPath.row)));
}

std::optional<double> HomeListView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    return ArticleCellMixins::cellHeightForArticle(*elements_.at(static_cast<size_t>(indexPath.row)));
}

std::optional<double> HomeListView::heightForHeaderInSection(ui::TableView&, int) {
    // The hot channel gets a 20-point section header below its ranking head; other channels 0.1.
    return isHotChannel() ? 20 : 0.1;
}

std::optional<double> HomeListView::heightForFooterInSection(ui::TableView&, int) { return 0.1; }

void HomeListView::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    // Rows outside elements_ are ignored.
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= elements_.size()) return;
    auto article = elements_[static_cast<size_t>(indexPath.row)];
    MArticle::readArticle(article->id_p());
    // The row is reloaded right after the article is marked read.
    table.reloadRows({indexPath}, ui::TableViewRowAnimation::None);
    push(AppScreens::current().articleDetail(*article));
}

void HomeListView::rankButtonsTouched(ui::Control& sender) {
    auto rank = std::make_shared<RankVC>();
    // The tag is the rank type set by the head's builder, so the ranking page opens on the touched
    // ranking.
    rank->setCurrentSelected(sender.tag());
    push(rank);
}

void HomeListView::push(const std::shared_ptr<ui::ViewController>& screen) {
    auto vc = vc_.lock();
    auto navigation = vc ? vc->navigationController() : nullptr;
    // Without a screen, a view controller or its navigation controller nothing is pushed.
    if (!screen || !navigation) return;
    // The tab bar hides for the pushed screen only.
    vc->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(screen, true);
    // Reset at once, so this flag stays set only for the push made here.
    vc->setHidesBottomBarWhenPushed(false);
}

}  // namespace tvk
