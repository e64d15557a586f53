/*
 * Shows one ranking in a table view and acts as that table's own data source and delegate. The
 * constructor shows the stored ranking for its type at once. make then wires the table to the
 * shared instance, adds pull-to-refresh and starts the first request. A successful response
 * replaces elements_ and reloads the table; whenever the view still exists, the response also
 * stops the refresh indicator and drops the request. Selecting a row marks the article read,
 * redraws that row and pushes the article's detail page on the owning controller's navigation
 * stack.
 */
#include "articles/screens/RankListView.h"

#include "articles/ArticleDisplayTexts.h"
#include "articles/screens/RankCell.h"
#include "platform/ui/NavigationController.h"
#include "shell/AppScreens.h"
#include "widgets/RemoteImage.h"
#include "widgets/ScrollViewPullRefresh.h"

namespace tvk {

// The wiring happens here, not in the constructor, because it needs the shared_ptr to the finished
// view. The refresh handler captures a weak pointer, so the table it belongs to does not keep this
// view alive.
std::shared_ptr<RankListView> RankListView::make(const gfx::Rect& frame, long type) {
    auto view = std::make_shared<RankListView>(frame, type);
    view->tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(view));
    view->tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(view));
    std::weak_ptr<RankListView> weak = view;
    addPullToRefresh(*view->tableView_, [weak] {
        if (auto self = weak.lock()) self->getRankArticleList();
    });
    view->getRankArticleList();
    return view;
}

RankListView::RankListView(const gfx::Rect& frame, long type)
    : ui::View(frame), type_(type), elements_(MArticle::articleRankListCacheWithType(type)) {
    tableView_ = ui::TableView::make(bounds(), ui::TableViewStyle::Grouped);
    tableView_->setRowHeight(RankCell::kHeight);
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setClipsToBounds(true);
    // Registers the builder under kClassName before the table is given that name, so dequeueing by
    // kClassName can produce RankCells.
    RankCell::registerNib();
    tableView_->registerCellNib(RankCell::kClassName);
    addSubview(tableView_);
}

void RankListView::layoutSubviews() { tableView_->setFrame(bounds()); }

void RankListView::getRankArticleList() {
    // Each call replaces request_, so only the latest request is held here.
    request_ = std::make_shared<MArticle>();
    // sharedView needs the view to be owned by a shared_ptr, which make guarantees before its
    // first call.
    std::weak_ptr<RankListView> weak = std::static_pointer_cast<RankListView>(sharedView());
    request_->getArticleRankWithType(type_, [weak](std::optional<Articles> articles, auto error) {
        auto self = weak.lock();
        if (!self) return;
        // On an error or an empty answer, the list already shown (stored or previous) stays.
        if (!error && articles) {
            self->elements_ = *articles;
            self->tableView_->reloadData();
        }
        // The indicator stops whether or not the request succeeded.
        stopPullToRefresh(*self->tableView_);
        self->request_.reset();
    });
}

void RankListView::scrollViewToTop(bool scrollsToTop) { tableView_->setScrollsToTop(scrollsToTop); }

void RankListView::resetContentOffset() {
    // An offset of minus the top inset is the scrolled-to-top position; the move is animated.
    tableView_->setContentOffset({0, -tableView_->contentInset().top}, true);
}

int RankListView::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(elements_.size()); }

std::shared_ptr<ui::TableViewCell> RankListView::cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) {
    // If the dequeued cell is not a RankCell, no cell is returned.
    auto cell =
        std::dynamic_pointer_cast<RankCell>(table.dequeueReusableCell(RankCell::kClassName, indexPath));
    if (!cell) return nullptr;
    // at() throws if the row is beyond elements_.
    const PBArticle& article = *elements_.at(static_cast<size_t>(indexPath.row));
    cell->titleLabel()->setTextColor(MArticle::didReadArticle(article.id_p()) ? gfx::Color::lightGray()
                                                                              : gfx::Color::black());
    cell->titleLabel()->setText(article.title());
    cell->readNumLabel()->setText(readNumString(article));
    cell->shareNumLabel()->setText(shareNumString(article));
    setImageWithURLString(*cell->coverImageView(), article.coverurl1());
    // The zero-based row goes in as is; the cell adds one for display.
    cell->updateRankIndex(indexPath.row);
    return cell;
}

void RankListView::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    // Out-of-range rows are ignored before indexing.
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= elements_.size()) return;
    auto article = elements_[static_cast<size_t>(indexPath.row)];
    MArticle::readArticle(article->id_p());
    // Reloading only this row lets its title turn light gray now that the article is read.
    table.reloadRows({indexPath}, ui::TableViewRowAnimation::None);
    // vc_ is weak. If the controller is gone, or has no navigation controller, or no detail page
    // is produced, the method stops after marking the article read.
    auto vc = vc_.lock();
    auto navigation = vc ? vc->navigationController() : nullptr;
    auto page = AppScreens::current().articleDetail(*article);
    if (!navigation || !page) return;
    // Left set: the tab bar stays hidden back on the ranking.
    vc->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(page, true);
}

}  // namespace tvk
