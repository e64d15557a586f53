#pragma once

#include <memory>
#include <vector>

#include "articles/screens/RankHeader.h"
#include "articles/screens/RankListView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

namespace tvk {

// "排行榜": the most-read articles by day, week and month, one paged list per ranking under three tabs.
class RankVC : public ui::ViewController, public ui::ScrollViewDelegate {
  public:
    static constexpr double kTop = 64;

    long currentSelected() const { return currentSelected_; }
    // The tab to show; handed to the header once the view exists.
    void setCurrentSelected(long index);

    const std::shared_ptr<RankHeader>& header() const { return header_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    long kNumberOfPages() const { return numberOfPages_; }
    // A list per page, or nothing where none was made yet.
    const std::vector<std::shared_ptr<RankListView>>& listViews() const { return listViews_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  private:
    void loadScrollViewWithPage(long page);
    void didChangeSelected(long index);

    long currentSelected_ = 0;
    std::shared_ptr<RankHeader> header_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    long numberOfPages_ = 0;
    std::vector<std::shared_ptr<RankListView>> listViews_;
};

}  // namespace tvk
