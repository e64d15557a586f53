#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "articles/MArticle.h"
#include "articles/screens/HomeListHeadView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace tvk {

// One page of the Articles tab: the article list of one channel. It shows the cached newest page each
// time it is added to a superview, asks the server for the newest articles once per run and channel
// (and whenever nothing is cached), refreshes on a pull, loads older articles at the end, and opens the
// article page on a tap. The "热门" page carries the ranking buttons.
class HomeListView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    using Articles = MArticle::Articles;
    static constexpr const char* kHotChannel = "热门";
    static constexpr double kTabBarRoom = 49;

    static std::shared_ptr<HomeListView> make(const gfx::Rect& frame);
    explicit HomeListView(const gfx::Rect& frame);
    ~HomeListView() override;

    ui::ViewController* vc() const { return vc_.lock().get(); }
    // The screen that pushes the article and ranking pages; not kept alive.
    void setVc(const std::shared_ptr<ui::ViewController>& vc) { vc_ = vc; }
    const std::shared_ptr<const PBArticleCategory>& category() const { return category_; }
    // Takes effect the next time the view is added to a superview; a request for another channel is
    // dropped.
    void setCategory(std::shared_ptr<const PBArticleCategory> category);

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<HomeListHeadView>& headView() const { return headView_; }
    const Articles& elements() const { return elements_; }

    // Only the current page answers the status-bar tap.
    void scrollViewToTop(bool scrollsToTop);
    void resetContentOffset();

    // Shows the cached newest page and asks for the newest articles when nothing is cached or the channel
    // has not been refreshed in this run.
    void reloadElements();
    // The newest articles (replacing the rows), or those older than the last row (appended).
    void getArticleListWithIsLaest(bool newest);

    void willMoveToSuperview(ui::View* newSuperview) override;
    void layoutSubviews() override;

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& table,
                                                  const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& table, int section) override;
    std::optional<double> heightForFooterInSection(ui::TableView& table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

  private:
    bool isHotChannel() const;
    int32_t categoryId() const { return category_ ? category_->id_p() : 0; }
    void dropRequests();
    void rankButtonsTouched(ui::Control& sender);
    void push(const std::shared_ptr<ui::ViewController>& screen);

    std::weak_ptr<ui::ViewController> vc_;
    std::shared_ptr<const PBArticleCategory> category_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<HomeListHeadView> headView_;
    std::shared_ptr<ui::View> nilHeadView_;
    Articles elements_;
    std::vector<std::shared_ptr<MArticle>> requests_;
    // Changes each time the view is added or removed, and with the channel: a deferred reload or an
    // answer of an earlier showing is dropped.
    uint64_t showing_ = 0;
};

}  // namespace tvk
