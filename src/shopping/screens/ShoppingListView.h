#pragma once

#include <memory>

#include "platform/ui/CollectionView.h"
#include "platform/ui/ViewController.h"
#include "shopping/MShopping.h"

namespace tvk {

// The trial items of one type in a two-column grid: the kept first page at once, then the server's
// pages, with pull-to-refresh and load-more; a tapped item opens its detail.
class ShoppingListView : public ui::View,
                         public ui::CollectionViewDataSource,
                         public ui::CollectionViewDelegate {
  public:
    using Items = MShopping::Items;
    static constexpr size_t kPageSize = 30;

    static ui::CollectionViewFlowLayout collectionViewLayoutWithBounds(const gfx::Rect& bounds, long type);

    // Starts loading the first page at once.
    static std::shared_ptr<ShoppingListView> make(const gfx::Rect& frame, long type);
    ShoppingListView(const gfx::Rect& frame, long type);

    void setVc(const std::shared_ptr<ui::ViewController>& vc) { vc_ = vc; }
    long type() const { return type_; }
    int32_t currentPage() const { return currentPage_; }
    const Items& elements() const { return elements_; }
    const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }

    void getShoppingItemsWithPage(int32_t page);
    void resetContentOffset();
    void scrollViewToTop(bool scrollsToTop);

    void layoutSubviews() override;

    int numberOfItemsInSection(ui::CollectionView& view, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& view,
                                                                   const ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView& view, const ui::IndexPath& indexPath) override;

  private:
    std::weak_ptr<ui::ViewController> vc_;
    long type_;
    Items elements_;
    int32_t currentPage_ = 0;
    std::shared_ptr<ui::CollectionView> collectionView_;
    // The page request in flight: a newer one replaces it, so an older answer never lands.
    std::shared_ptr<MShopping> request_;
};

}  // namespace tvk
