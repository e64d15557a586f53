/*
 * Builds the withdrawal screen: a tab bar under the navigation bar, and below it a horizontal
 * paging scroll view holding the form page and the records page side by side. A tab tap and a
 * finished swipe both go to setCurrentPage. That call scrolls to the page and moves the tab
 * marker, so tabs and pages stay in step. Scrolling by any amount hides the keyboard of the form.
 */
#include "earnings/CashVC.h"

#include "platform/ui/NavigationController.h"
#include "widgets/AppColor.h"
#include "widgets/NavigationHooks.h"
#include "widgets/PagedTabsVC.h"

namespace tvk {

void CashVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("提现");
    setAutomaticallyAdjustsScrollViewInsets(false);
    auto root = view();
    root->setBackgroundColor(colorWithHexString("#f7f7f7"));
    const double w = root->bounds().size.width;
    const double h = root->bounds().size.height;

    cashMenuView_ = CashMenuView::make({0, kMenuTop, w, kMenuHeight});
    for (auto& button : cashMenuView_->buttons()) {
        button->addTarget(this, &CashVC::cashButtonsTouched, ui::ControlEventTouchUpInside);
    }
    root->addSubview(cashMenuView_);

    const double top = kMenuTop + kMenuHeight;
    const double pageHeight = h - top;
    scrollView_ = makePagingScrollView({0, top, w, pageHeight});
    // Two pages, each as wide as the scroll view.
    scrollView_->setContentSize({2 * w, pageHeight});
    setDisableEdgePanGesture(*scrollView_, true);
    // The controller is its own scroll delegate through its shared pointer.
    scrollView_->setDelegate(std::dynamic_pointer_cast<ui::ScrollViewDelegate>(sharedController()));
    root->addSubview(scrollView_);

    userCashView_ = UserCashView::make({0, 0, w, pageHeight});
    scrollView_->addSubview(userCashView_);
    cashRecordView_ = CashRecordView::make({w, 0, w, pageHeight});
    scrollView_->addSubview(cashRecordView_);

    // Reset so that the setCurrentPage below never stops early, whatever cntPage holds.
    currentPage_ = -777;
    setCurrentPage(cntPage_);
}

void CashVC::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

void CashVC::setCurrentPage(long page) {
    // The same page returns at once, so a swipe that settles back on the current page moves
    // nothing.
    if (page == currentPage_) return;
    currentPage_ = page;
    scrollView_->setContentOffset({static_cast<double>(page) * scrollView_->frame().size.width,
                                   scrollView_->contentOffset().y},
                                  true);
    cashMenuView_->setSelectedIndex(page);
}

// The page is the tapped button's tag.
void CashVC::cashButtonsTouched(ui::Control& sender) { setCurrentPage(sender.tag()); }

void CashVC::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    // Offset divided by width, truncated: an offset of 320 on a 320-wide view gives page 1.
    setCurrentPage(static_cast<long>(scrollView.contentOffset().x / scrollView.frame().size.width));
}

void CashVC::scrollViewDidScroll(ui::ScrollView&) {
    // Moving the pages hides the keyboard.
    if (userCashView_) userCashView_->resignFirstResponder();
}

}  // namespace tvk
