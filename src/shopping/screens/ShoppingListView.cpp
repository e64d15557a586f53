/*
 * Shows one item type's list in a two-column collection view and acts as that view's data source
 * and delegate. make connects the view to the collection view, pull-to-refresh and infinite
 * scrolling after construction, then loads page 0. getShoppingItemsWithPage keeps one request at a
 * time in request_ and passes each answer to takePageAnswer, which merges it into elements_, the
 * list the cells are drawn from. A tap pushes the item's detail onto the navigation controller of
 * the controller given through setVc.
 */
#include "shopping/screens/ShoppingListView.h"

#include "platform/ui/NavigationController.h"
#include "proto/ShoppingValues.h"
#include "shopping/ShoppingDisplayTexts.h"
#include "shopping/screens/FSLCells.h"
#include "shopping/screens/ShoppingDetailVC.h"
#include "widgets/AppColor.h"
#include "widgets/PagedListAnswers.h"
#include "widgets/RemoteImage.h"
#include "widgets/ScrollViewPullRefresh.h"

namespace tvk {

ui::CollectionViewFlowLayout ShoppingListView::collectionViewLayoutWithBounds(const gfx::Rect& bounds,
                                                                              long type) {
    ui::CollectionViewFlowLayout layout;
    layout.headerReferenceSize = {0, 20};
    // Two columns with 5 between them: for bounds 320 wide each item is 320 / 2 - 2.5 = 157.5, and
    // 157.5 + 5 + 157.5 fills 320. Commission items are 240 tall and all other types are 210.
    layout.itemSize =
        gfx::Size{bounds.size.width / 2 - 2.5, type == ShoppingItemTypeCommission ? 240.0 : 210.0};
    layout.sectionInset = {0, 0, 0, 0};
    layout.minimumLineSpacing = 5;
    layout.minimumInteritemSpacing = 5;
    return layout;
}

std::shared_ptr<ShoppingListView> ShoppingListView::make(const gfx::Rect& frame, long type) {
    auto view = std::make_shared<ShoppingListView>(frame, type);
    // These links are made here and not in the constructor, because the casts need the shared
    // pointer that exists only once make_shared returns.
    view->collectionView_->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(view));
    view->collectionView_->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(view));
    // Both scroll blocks hold the view weakly, so they never keep it alive.
    std::weak_ptr<ShoppingListView> weak = view;
    addPullToRefresh(*view->collectionView_, [weak] {
        if (auto self = weak.lock()) {
            self->currentPage_ = 0;
            self->getShoppingItemsWithPage(0);
        }
    });
    addInfiniteScrolling(*view->collectionView_, [weak] {
        // Load-more advances currentPage_ before it asks for that page, so page 0 is followed by
        // page 1.
        if (auto self = weak.lock()) self->getShoppingItemsWithPage(++self->currentPage_);
    });
    view->getShoppingItemsWithPage(0);
    setInfiniteScrollingEnable(*view->collectionView_, false);
    return view;
}

ShoppingListView::ShoppingListView(const gfx::Rect& frame, long type)
    : ui::View(frame), type_(type), elements_(MShopping::shoppingItemListCacheWithType(type)) {
    collectionView_ = ui::CollectionView::make(bounds(), collectionViewLayoutWithBounds(bounds(), type));
    registerFSLCellNibs();
    collectionView_->registerCellNib(FSLFreeCell::kClassName);
    collectionView_->registerCellNib(FSLCommissionCell::kClassName);
    collectionView_->registerCellNib(FSLAnswerCell::kClassName);
    collectionView_->setShowsHorizontalScrollIndicator(false);
    collectionView_->setDirectionalLockEnabled(true);
    collectionView_->setAlwaysBounceVertical(true);
    collectionView_->setBackgroundColor(colorWithHexString("f7f7f8"));
    collectionView_->setClipsToBounds(true);
    addSubview(collectionView_);
}

void ShoppingListView::layoutSubviews() { collectionView_->setFrame(bounds()); }

void ShoppingListView::getShoppingItemsWithPage(int32_t page) {
    // The page asked for travels with its request.
    if (request_) stopReplacedPageRequest(*collectionView_, page);
    request_ = std::make_shared<MShopping>();
    // The completion holds the view weakly: an answer that arrives after the view is gone is
    // dropped.
    std::weak_ptr<ShoppingListView> weak = std::static_pointer_cast<ShoppingListView>(sharedView());
    request_->getShoppingItemListWithType(type_, page, [weak, page](std::optional<Items> items, auto error) {
        auto self = weak.lock();
        if (!self) return;
        // A failed request is passed on as no items, so errors and empty answers take the same
        // path.
        takePageAnswer(*self->collectionView_, self->elements_, self->currentPage_, page,
                       error ? std::nullopt : items, kPageSize);
        // Clearing request_ once the answer has landed means the next call has no earlier request
        // to replace.
        self->request_.reset();
    });
}

void ShoppingListView::resetContentOffset() {
    collectionView_->setContentOffset({0, -collectionView_->contentInset().top}, true);
}

void ShoppingListView::scrollViewToTop(bool scrollsToTop) { collectionView_->setScrollsToTop(scrollsToTop); }

int ShoppingListView::numberOfItemsInSection(ui::CollectionView&, int) {
    return static_cast<int>(elements_.size());
}

std::shared_ptr<ui::CollectionViewCell> ShoppingListView::cellForItemAtIndexPath(
    ui::CollectionView& view, const ui::IndexPath& indexPath) {
    // at() throws std::out_of_range for a row past the end of elements_.
    const PBShoppingItemBaseInfo& item = elements_.at(static_cast<size_t>(indexPath.row));
    const char* kind = type_ == ShoppingItemTypeFree         ? FSLFreeCell::kClassName
                       : type_ == ShoppingItemTypeCommission ? FSLCommissionCell::kClassName
                                                             : FSLAnswerCell::kClassName;
    // A dequeued cell that does not derive from FSLCell gives back nullptr.
    auto cell = std::dynamic_pointer_cast<FSLCell>(view.dequeueReusableCell(kind, indexPath));
    if (!cell) return nullptr;
    setImageWithURLString(*cell->thumbnailImageView(), item.imageurl());
    cell->titleLabel()->setText(item.title());
    cell->amountLabel()->setText(amountString(item));
    // The cell's class decides which extra labels get filled; any other FSLCell gets only the
    // thumbnail, title and amount.
    if (auto* free = dynamic_cast<FSLFreeCell*>(cell.get())) {
        free->priceLabel()->setAttributedText(priceAttributeString(item));
        free->setIsAuto(item.isauto());
    } else if (auto* commission = dynamic_cast<FSLCommissionCell*>(cell.get())) {
        commission->orderPriceLabel()->setText(orderPriceString(item));
        commission->paybackLabel()->setText(paybackString(item));
        commission->commissionLabel()->setAttributedText(commissionAttributeString(item));
    } else if (auto* answer = dynamic_cast<FSLAnswerCell*>(cell.get())) {
        answer->commissionLabel()->setAttributedText(commissionAttributeString(item));
    }
    return cell;
}

void ShoppingListView::didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath) {
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= elements_.size()) return;
    // The item is copied, so a later page answer that replaces elements_ leaves the item handed to
    // the detail screen unchanged.
    const PBShoppingItemBaseInfo item = elements_[static_cast<size_t>(indexPath.row)];
    auto vc = vc_.lock();
    auto navigation = vc ? vc->navigationController() : nullptr;
    // With no controller set through setVc, or with one outside a navigation stack, a tap does
    // nothing.
    if (!navigation) return;
    auto detail = ShoppingDetailVC::make(item);
    vc->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(detail, true);
}

}  // namespace tvk
