/*
 * Shows one order status as a table, starting from the cached list for that status. Each page
 * request replaces the one in flight, and its answer is merged into the same list. Pull-to-refresh
 * restarts at page 0 and scrolling to the end asks for the next page. Tapping a row pushes the
 * order's detail. The cancel button asks first, cancels on the server by item, then removes the
 * matching row with an animation and a full reload.
 */
#include "shopping/screens/FSOListView.h"

#include <algorithm>

#include "platform/ui/NavigationController.h"
#include "proto/ShoppingValues.h"
#include "shopping/ShoppingDisplayTexts.h"
#include "shopping/screens/FSOListCell.h"
#include "shopping/screens/ShoppingDetailVC.h"
#include "widgets/HubHelper.h"
#include "widgets/MXAlertView.h"
#include "widgets/PagedListAnswers.h"
#include "widgets/RemoteImage.h"
#include "widgets/ScrollViewPullRefresh.h"

namespace tvk {

std::shared_ptr<FSOListView> FSOListView::make(const gfx::Rect& frame, int32_t status) {
    auto view = std::make_shared<FSOListView>(frame, status);
    // The table takes the view as data source and delegate through a shared pointer, so this is
    // done here rather than in the constructor.
    view->tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(view));
    view->tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(view));
    // The closures live on the table that the view owns, so they hold the view weakly.
    std::weak_ptr<FSOListView> weak = view;
    addPullToRefresh(*view->tableView_, [weak] {
        if (auto self = weak.lock()) {
            self->currentPage_ = 0;
            self->getOrderListWithPage(0);
        }
    });
    addInfiniteScrolling(*view->tableView_, [weak] {
        // The counter moves before the request, so currentPage_ already names the page being
        // loaded.
        if (auto self = weak.lock()) self->getOrderListWithPage(++self->currentPage_);
    });
    view->getOrderListWithPage(0);
    setInfiniteScrollingEnable(*view->tableView_, false);
    return view;
}

FSOListView::FSOListView(const gfx::Rect& frame, int32_t status)
    : ui::View(frame), elements_(MShopping::orderListCacheWithStatus(status)), status_(status) {
    tableView_ = ui::TableView::make(bounds(), ui::TableViewStyle::Grouped);
    tableView_->setBackgroundColor(gfx::Color::clear());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setClipsToBounds(true);
    // The builder must be registered before the table is told to use it.
    FSOListCell::registerNib();
    tableView_->registerCellNib(FSOListCell::kClassName);
    addSubview(tableView_);
}

// Dismisses any loading indicator a pending cancel may have left up.
FSOListView::~FSOListView() { HubHelper::dismiss(); }

void FSOListView::layoutSubviews() { tableView_->setFrame(bounds()); }

void FSOListView::getOrderListWithPage(int32_t page) {
    // The page asked for travels with its request.
    if (listRequest_) stopReplacedPageRequest(*tableView_, page);
    listRequest_ = std::make_shared<MShopping>();
    std::weak_ptr<FSOListView> weak = std::static_pointer_cast<FSOListView>(sharedView());
    listRequest_->getOrderListWithStatus(
        status_, page, [weak, page](std::optional<Orders> orders, auto error) {
            auto self = weak.lock();
            if (!self) return;
            // On an error, takePageAnswer is given no orders, whatever the answer held.
            takePageAnswer(*self->tableView_, self->elements_, self->currentPage_, page,
                           error ? std::nullopt : orders, kPageSize);
            self->listRequest_.reset();
        });
}

int FSOListView::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(elements_.size()); }

std::optional<double> FSOListView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // at throws for a row outside the list. Reviewing and operating orders need the extra 50
    // points for the cancel bar.
    const auto status = elements_.at(static_cast<size_t>(indexPath.row)).orderinfo().orderstatus();
    const bool cancellable = status == ShoppingOrderStatusReviewing || status == ShoppingOrderStatusOperating;
    return cancellable ? kRowHeightWithToobar : kRowHeight;
}

std::shared_ptr<ui::TableViewCell> FSOListView::cellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) {
    auto cell =
        std::dynamic_pointer_cast<FSOListCell>(table.dequeueReusableCell(FSOListCell::kClassName, indexPath));
    // A dequeued cell of another class yields no cell.
    if (!cell) return nullptr;
    const PBShoppingOrder& order = elements_.at(static_cast<size_t>(indexPath.row));
    setImageWithURLString(*cell->thumbnailImageView(), order.baseinfo().imageurl());
    cell->titleLabel()->setText(order.baseinfo().title());
    cell->missionTypeLabel()->setText(order.baseinfo().typestring());
    cell->moneyLabel()->setText(orderListPriceString(order.baseinfo()));
    cell->statusLabel()->setText(order.orderinfo().orderstatusstring());
    cell->tipsLabel()->setText(tipsString(order.orderinfo()));
    cell->setStatus(order.orderinfo().orderstatus());
    cell->setType(order.baseinfo().type());
    // The row goes in the button's tag. The old target is removed first so that a reused cell does
    // not call twice.
    cell->cancelButton()->setTag(indexPath.row);
    cell->cancelButton()->removeTarget(this);
    cell->cancelButton()->addTarget(this, &FSOListView::cellCancelButtonTouched,
                                    ui::ControlEventTouchUpInside);
    return cell;
}

void FSOListView::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, true);
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= elements_.size()) return;
    const PBShoppingOrder order = elements_[static_cast<size_t>(indexPath.row)];
    auto vc = vc_.lock();
    auto navigation = vc ? vc->navigationController() : nullptr;
    if (!navigation) return;
    auto detail = ShoppingDetailVC::make(order.baseinfo());
    detail->resetOrderInfo(order.orderinfo());
    // The bottom bar is hidden for the pushed detail by setting it on the list's own controller
    // first.
    vc->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(detail, true);
}

void FSOListView::cellCancelButtonTouched(ui::Control& sender) {
    const long row = sender.tag();
    if (row < 0 || static_cast<size_t>(row) >= elements_.size()) return;
    // The order is taken now: rows may move before the member confirms.
    const PBShoppingOrder order = elements_[static_cast<size_t>(row)];
    std::weak_ptr<FSOListView> weak = std::static_pointer_cast<FSOListView>(sharedView());
    MXAlertView::popupWithMessage("频繁取消订单会影响帐号的信用度\n是否要取消订单？", [weak, order] {
        if (auto self = weak.lock()) self->cancelOrder(order);
    });
}

void FSOListView::cancelOrder(const PBShoppingOrder& order) {
    auto vc = vc_.lock();
    // Touches stay off while the cancel runs and come back on with either outcome.
    if (vc) vc->view()->setUserInteractionEnabled(false);
    HubHelper::showLoadingWithMessage("正在取消订单");
    cancelRequest_ = std::make_shared<MShopping>();
    std::weak_ptr<FSOListView> weak = std::static_pointer_cast<FSOListView>(sharedView());
    // The item and the order number are copied so that the answer can find the row by value.
    const int32_t itemIdx = order.baseinfo().idx();
    const std::string orderNo = order.orderinfo().orderno();
    cancelRequest_->cancelOrderWithIdx(itemIdx,
                                       [weak, itemIdx, orderNo](auto, std::optional<base::Error> error) {
                                           auto self = weak.lock();
                                           if (!self) return;
                                           if (error) {
                                               HubHelper::showErrorWithError(*error);
                                           } else {
                                               HubHelper::showSuccessWithMessage("取消订单成功");
                                               self->removeOrder(itemIdx, orderNo);
                                           }
                                           if (auto vc = self->vc_.lock())
                                               vc->view()->setUserInteractionEnabled(true);
                                           self->cancelRequest_.reset();
                                       });
}

void FSOListView::removeOrder(int32_t itemIdx, const std::string& orderNo) {
    // Found by the order itself: rows before it may have gone since the cancel was asked for.
    auto it = std::find_if(elements_.begin(), elements_.end(), [&](const PBShoppingOrder& o) {
        return o.baseinfo().idx() == itemIdx && o.orderinfo().orderno() == orderNo;
    });
    if (it == elements_.end()) return;
    // The index is taken before erasing. The list shrinks before deleteRows so the row count
    // already matches.
    const ui::IndexPath path{0, static_cast<int>(it - elements_.begin())};
    elements_.erase(it);
    std::weak_ptr<FSOListView> weak = std::static_pointer_cast<FSOListView>(sharedView());
    ui::Transaction::begin();
    // After the animation, a full reload renumbers the cancel buttons' tags, which still hold the
    // rows as they were before the deletion.
    ui::Transaction::setCompletionBlock([weak] {
        if (auto self = weak.lock()) self->tableView_->reloadData();
    });
    tableView_->beginUpdates();
    tableView_->deleteRows({path}, ui::TableViewRowAnimation::Left);
    tableView_->endUpdates();
    ui::Transaction::commit();
}

void FSOListView::resetContentOffset() {
    // With a top inset of 64 the offset goes to y = -64, so the content starts just under the
    // inset.
    tableView_->setContentOffset({0, -tableView_->contentInset().top}, true);
}

// This only sets whether the table responds to scroll-to-top; nothing scrolls here.
void FSOListView::scrollViewToTop(bool scrollsToTop) { tableView_->setScrollsToTop(scrollsToTop); }

}  // namespace tvk
