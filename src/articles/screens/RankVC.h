#pragma once

#include <memory>

#include "articles/screens/RankHeader.h"
#include "articles/screens/RankListView.h"
#include "widgets/PagedTabsVC.h"

namespace tvk {

// "排行榜": the most-read articles by day, week and month, one paged list per ranking under three tabs.
class RankVC : public PagedTabsVC<RankListView> {
  public:
    long currentSelected() const { return currentSelected_; }
    // The tab to show; handed to the header once the view exists.
    void setCurrentSelected(long index);

    const std::shared_ptr<RankHeader>& header() const { return header_; }

    void viewDidLoad() override;

  protected:
    void didChangeSelected(long index) override;
    std::shared_ptr<RankListView> makePage(long page, const gfx::Rect& frame) override;
    void selectTab(long index) override { header_->setCurrentSelected(index); }

  private:
    long currentSelected_ = 0;
    std::shared_ptr<RankHeader> header_;
};

}  // namespace tvk
