/*
 * Runs an income detail screen: a header with a tab selector and a back button above a
 * horizontally paging scroll view that holds one list per page. Picking a tab in the header
 * scrolls to that page and swaps the total and tip text. When a swipe settles, the header is told
 * the nearest page. The selected index can be set before the view loads and is applied once the
 * header exists.
 */
#include "earnings/IncomeVC.h"

#include "accounts/MUser.h"
#include "accounts/MemberDisplayTexts.h"
#include "platform/ui/NavigationController.h"
#include "widgets/NavigationHooks.h"
#include "widgets/PagedTabsVC.h"

namespace tvk {

void IncomeVC::setCurrentSelected(long index) {
    currentSelected_ = index;
    // Before viewDidLoad there is no header yet, so only the index is stored; viewDidLoad applies
    // it later.
    if (header_) header_->setCurrentSelected(index);
}

void IncomeVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("收益明细");
    auto root = view();
    root->setBackgroundColor(gfx::Color::white());
    const double w = root->bounds().size.width;
    const double h = root->bounds().size.height;

    header_ = IncomeHeader::make(w);
    header_->backButton()->addTarget(this, &IncomeVC::backButtonTouched, ui::ControlEventTouchUpInside);
    root->addSubview(header_);

    // The scroll view starts at the header's bottom edge and fills the rest of the height.
    const double top = header_->frame().origin.y + header_->frame().size.height;
    scrollView_ = makePagingScrollView({0, top, w, h - top});
    // Turns off the edge swipe on the pages so a horizontal drag stays with the scroll view.
    setDisableEdgePanGesture(*scrollView_, true);
    scrollView_->setDelegate(std::dynamic_pointer_cast<ui::ScrollViewDelegate>(sharedController()));
    root->addSubview(scrollView_);

    numberOfPages_ = header_->count();
    const gfx::Size page = scrollView_->bounds().size;
    // One screen width per header tab: with two tabs at 320 points, the content is 640 wide.
    scrollView_->setContentSize({page.width * static_cast<double>(numberOfPages_), page.height});
    missonList_ = IncomeMissonList::make({0, 0, page.width, page.height});
    scrollView_->addSubview(missonList_);
    inviteList_ = IncomeInviteList::make({page.width, 0, page.width, page.height});
    scrollView_->addSubview(inviteList_);

    std::weak_ptr<IncomeVC> weak = std::static_pointer_cast<IncomeVC>(sharedController());
    // A weak capture, so the header does not keep the screen alive through its callback.
    header_->didChangeSelectedBlock = [weak](IncomeHeader&, long index) {
        if (auto self = weak.lock()) self->didChangeSelected(index);
    };
    header_->setCurrentSelected(currentSelected_);
}

void IncomeVC::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Hides the navigation bar because the header brings its own back button.
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, animated);
}

void IncomeVC::backButtonTouched() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void IncomeVC::didChangeSelected(long index) {
    currentSelected_ = index;
    // The offset is the page index times the page width: index 1 at width 320 scrolls to x = 320.
    scrollView_->setContentOffset({static_cast<double>(index) * scrollView_->frame().size.width, 0}, true);
    auto user = MUser::currentUser();
    // Uses an empty member when no one is logged in, so the total is formatted from default
    // values.
    const PBUser member = user ? *user : PBUser();
    header_->moneyLabel()->setText(index == 0 ? missionIncomeString(member) : inviteIncomeString(member));
    header_->tipsLabel()->setText(index == 0 ? "做任务所获得收益(元)" : "邀请好友所获收益累计(元)");
}

void IncomeVC::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    // Returns the page the swipe settled on to the header, which keeps the selected tab in step
    // with the scrolling.
    header_->setCurrentSelected(nearestPage(scrollView.contentOffset().x, scrollView.frame().size.width));
}

}  // namespace tvk
