#pragma once

#include <memory>

#include "earnings/CashMenuView.h"
#include "earnings/CashRecordView.h"
#include "earnings/UserCashView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

namespace tvk {

// "提现": the withdrawal form and the member's withdrawal records, side by side under two tabs.
// Open it with std::make_shared<CashVC>(), setCntPage(1) for the records first, then push it.
class CashVC : public ui::ViewController, public ui::ScrollViewDelegate {
  public:
    static constexpr double kMenuTop = 64;
    static constexpr double kMenuHeight = 46;

    long cntPage() const { return cntPage_; }
    // The page shown first; set before the push.
    void setCntPage(long page) { cntPage_ = page; }
    long currentPage() const { return currentPage_; }
    void setCurrentPage(long page);

    const std::shared_ptr<CashMenuView>& cashMenuView() const { return cashMenuView_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<UserCashView>& userCashView() const { return userCashView_; }
    const std::shared_ptr<CashRecordView>& cashRecordView() const { return cashRecordView_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

  private:
    void cashButtonsTouched(ui::Control& sender);

    long cntPage_ = 0;
    long currentPage_ = -777;
    std::shared_ptr<CashMenuView> cashMenuView_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<UserCashView> userCashView_;
    std::shared_ptr<CashRecordView> cashRecordView_;
};

}  // namespace tvk
