#pragma once

#include <memory>

#include "earnings/IncomeLists.h"
#include "earnings/IncomeParts.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

namespace tvk {

// "收益明细": the member's task income and invite income, a page each under the screen's own header.
// Open it for a logged-in member with std::make_shared<IncomeVC>(), setCurrentSelected(0 task income,
// 1 invite income), then push it.
class IncomeVC : public ui::ViewController, public ui::ScrollViewDelegate {
  public:
    long currentSelected() const { return currentSelected_; }
    // The page to show; handed to the header once the view exists.
    void setCurrentSelected(long index);

    const std::shared_ptr<IncomeHeader>& header() const { return header_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    long numberOfPages() const { return numberOfPages_; }
    const std::shared_ptr<IncomeMissonList>& missonList() const { return missonList_; }
    const std::shared_ptr<IncomeInviteList>& inviteList() const { return inviteList_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  private:
    void backButtonTouched();
    void didChangeSelected(long index);

    long currentSelected_ = 0;
    std::shared_ptr<IncomeHeader> header_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    long numberOfPages_ = 0;
    std::shared_ptr<IncomeMissonList> missonList_;
    std::shared_ptr<IncomeInviteList> inviteList_;
};

}  // namespace tvk
