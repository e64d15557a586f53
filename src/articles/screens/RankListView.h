/*
 * Declares the ranking list view, which is its own table data source and delegate. vc_ is weak, so
 * the view never owns its controller. request_ keeps the in-flight request alive until its
 * callback clears it. type_ selects both the stored list read at construction and the server
 * ranking requested.
 */
#pragma once

#include <memory>
#include <vector>

#include "articles/MArticle.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace tvk {

// One ranking (day, week or month): the stored list at once, then the server's, refreshed on a pull.
class RankListView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    using Articles = MArticle::Articles;

    // Starts the ranking's request at once.
    static std::shared_ptr<RankListView> make(const gfx::Rect& frame, long type);
    RankListView(const gfx::Rect& frame, long type);

    // The lock is released on return, so the pointer stays valid only while another owner keeps
    // the controller alive.
    ui::ViewController* vc() const { return vc_.lock().get(); }
    void setVc(const std::shared_ptr<ui::ViewController>& vc) { vc_ = vc; }
    // Passed to both the cache lookup and the server request.
    long type() const { return type_; }
    const Articles& elements() const { return elements_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    void getRankArticleList();
    void scrollViewToTop(bool scrollsToTop);
    void resetContentOffset();

    void layoutSubviews() override;

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& table, int section) override { return 0.1; }
    std::optional<double> heightForFooterInSection(ui::TableView& table, int section) override { return 0.1; }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

  private:
    // Weak, so a controller holding this view forms no ownership cycle.
    std::weak_ptr<ui::ViewController> vc_;
    long type_;
    Articles elements_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<MArticle> request_;
};

}  // namespace tvk
