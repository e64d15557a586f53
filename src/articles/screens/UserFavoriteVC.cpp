/*
 * Lists the member's favourite articles in a table for which the controller is data source and
 * delegate; cells and row heights come from ArticleCellMixins. viewDidLoad shows the stored
 * favourites, wires the table and pull-to-refresh, and requests the server list, which replaces
 * elements_ on success. A delete swipe goes through commitEditingStyle to removeFavoriteArticle.
 * That method keeps each request in removals_ until it answers, then deletes the row it finds by
 * the article's id. A tap marks the article read and pushes its detail page.
 */
#include "articles/screens/UserFavoriteVC.h"

#include <algorithm>

#include "articles/screens/ArticleCellMixins.h"
#include "platform/ui/NavigationController.h"
#include "shell/AppScreens.h"
#include "widgets/HubHelper.h"
#include "widgets/ScrollViewPullRefresh.h"

namespace tvk {

void UserFavoriteVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("我的收藏");
    // Automatic adjustment is off, so the table's insets are set by hand below.
    setAutomaticallyAdjustsScrollViewInsets(false);
    auto root = view();
    root->setBackgroundColor(gfx::Color::white());
    elements_ = MArticle::userFavoriteArticlesCache();

    tableView_ = ui::TableView::make(root->bounds(), ui::TableViewStyle::Grouped);
    tableView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // Content and scroll indicators are both pushed down by kTop (64). The starting offset of
    // -kTop shows the first row just under that band.
    tableView_->setContentInset({kTop, 0, 0, 0});
    tableView_->setScrollIndicatorInsets({kTop, 0, 0, 0});
    tableView_->setContentOffset({0, -kTop});
    ArticleCellMixins::registerArticleCells(*tableView_);
    // sharedController needs the controller to be owned by a shared_ptr. Data source and delegate
    // then share that ownership.
    auto self = std::dynamic_pointer_cast<UserFavoriteVC>(sharedController());
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    root->addSubview(tableView_);

    // A weak capture keeps the table's refresh handler from owning the controller that owns the
    // table.
    std::weak_ptr<UserFavoriteVC> weak = self;
    addPullToRefresh(*tableView_, [weak] {
        if (auto vc = weak.lock()) vc->getFavoriteArticles();
    });
    getFavoriteArticles();
}

void UserFavoriteVC::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

void UserFavoriteVC::getFavoriteArticles() {
    std::weak_ptr<UserFavoriteVC> weak = std::dynamic_pointer_cast<UserFavoriteVC>(sharedController());
    // No request object is kept here, unlike in removeFavoriteArticle.
    MArticle::getUserFavoriteArticles([weak](std::optional<Articles> articles, auto error) {
        auto self = weak.lock();
        if (!self) return;
        // On an error or an empty answer, the list already shown stays.
        if (!error && articles) {
            self->elements_ = *articles;
            self->tableView_->reloadData();
        }
        // The indicator stops whether or not the request succeeded.
        stopPullToRefresh(*self->tableView_);
    });
}

void UserFavoriteVC::removeFavoriteArticle(const std::shared_ptr<const PBArticle>& article) {
    if (!article) return;
    // The progress display started here is replaced in the callback by either the error or the
    // success message.
    HubHelper::show();
    auto request = std::make_shared<MArticle>();
    // removals_ keeps the request alive until its callback runs. The raw key identifies which
    // entry to erase when several removals are in flight.
    removals_.push_back(request);
    std::weak_ptr<UserFavoriteVC> weak = std::dynamic_pointer_cast<UserFavoriteVC>(sharedController());
    // The id is copied, so the callback never touches the article object.
    const int32_t aid = article->id_p();
    MArticle* key = request.get();
    request->operate(ArticleOperateUnfavorite, aid, [weak, aid, key](std::optional<base::Error> error) {
        auto self = weak.lock();
        if (!self) return;
        // The entry is erased before the error check, so failed requests are released too.
        std::erase_if(self->removals_, [key](auto& r) { return r.get() == key; });
        if (error) {
            HubHelper::showErrorWithError(*error);
            return;
        }
        // The row is found by id when the answer arrives, not taken from the swipe. If the article
        // is no longer listed, for example after a refresh, no row is deleted but success is still
        // shown.
        auto it = std::find_if(self->elements_.begin(), self->elements_.end(),
                               [aid](auto& a) { return a->id_p() == aid; });
        if (it != self->elements_.end()) {
            // The row is computed before erase, which invalidates the iterator.
            const int row = static_cast<int>(it - self->elements_.begin());
            self->elements_.erase(it);
            auto table = self->tableView_;
            // elements_ is already one shorter here, matching the row count the table expects
            // after the deletion. The completion handler then reloads the whole table.
            table->performBatchUpdates(
                [&] {
                    // Rows are addressed in section 0.
                    table->deleteRows({{0, row}}, ui::TableViewRowAnimation::Left);
                },
                [table](bool) { table->reloadData(); });
        }
        HubHelper::showSuccessWithMessage("删除成功");
    });
}

int UserFavoriteVC::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(elements_.size()); }

std::shared_ptr<ui::TableViewCell> UserFavoriteVC::cellForRowAtIndexPath(ui::TableView& table,
                                                                         const ui::IndexPath& indexPath) {
    // at() throws if the row is beyond elements_.
    return ArticleCellMixins::tableView(table, *elements_.at(static_cast<size_t>(indexPath.row)));
}

std::optional<double> UserFavoriteVC::heightForRowAtIndexPath(ui::TableView&,
                                                              const ui::IndexPath& indexPath) {
    return ArticleCellMixins::cellHeightForArticle(*elements_.at(static_cast<size_t>(indexPath.row)));
}

void UserFavoriteVC::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                        const ui::IndexPath& indexPath) {
    // Only the delete style acts; other editing styles are ignored.
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= elements_.size()) return;
    removeFavoriteArticle(elements_[static_cast<size_t>(indexPath.row)]);
}

void UserFavoriteVC::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= elements_.size()) return;
    auto article = elements_[static_cast<size_t>(indexPath.row)];
    MArticle::readArticle(article->id_p());
    table.reloadRows({indexPath}, ui::TableViewRowAnimation::None);
    auto navigation = navigationController();
    auto page = AppScreens::current().articleDetail(*article);
    if (!navigation || !page) return;
    // Set on this controller just before the push, so the pushed page opens without the bottom
    // bar.
    setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(page, true);
}

}  // namespace tvk
