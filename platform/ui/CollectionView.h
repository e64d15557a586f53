#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ReusePool.h"
#include "platform/ui/ScrollView.h"

namespace ui {

class CollectionView;

class CollectionViewDataSource {
  public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSectionsInCollectionView(CollectionView& view) { return 1; }
    virtual int numberOfItemsInSection(CollectionView& view, int section) = 0;
    virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& view,
                                                                       const IndexPath& indexPath) = 0;
    // kind is CollectionView::kSectionHeader or kSectionFooter.
    virtual std::shared_ptr<CollectionReusableView> viewForSupplementaryElement(CollectionView& view,
                                                                                const std::string& kind,
                                                                                const IndexPath& indexPath) {
        return nullptr;
    }
    // Interactive moves: which items a finger may pick up, and where one was put down (the data
    // source moves it in its own list).
    virtual bool canMoveItemAtIndexPath(CollectionView& view, const IndexPath& indexPath) { return false; }
    virtual void moveItemAtIndexPath(CollectionView& view, const IndexPath& from, const IndexPath& to) {}
};

// The flow layout's questions come here too; nothing keeps the layout's own value.
class CollectionViewDelegate : public ScrollViewDelegate {
  public:
    virtual bool shouldSelectItemAtIndexPath(CollectionView& view, const IndexPath& indexPath) {
        return true;
    }
    virtual void didSelectItemAtIndexPath(CollectionView& view, const IndexPath& indexPath) {}
    virtual void didDeselectItemAtIndexPath(CollectionView& view, const IndexPath& indexPath) {}
    virtual std::optional<gfx::Size> sizeForItemAtIndexPath(CollectionView& view,
                                                            const IndexPath& indexPath) {
        return {};
    }
    virtual std::optional<gfx::EdgeInsets> insetForSectionAtIndex(CollectionView& view, int section) {
        return {};
    }
    virtual std::optional<gfx::Size> referenceSizeForHeaderInSection(CollectionView& view, int section) {
        return {};
    }
};

// A grid of items under a vertical flow layout, read lazily like a table and tiled to what is visible.
class CollectionView : public ScrollView {
  public:
    static constexpr const char* kSectionHeader = "SectionHeader";
    static constexpr const char* kSectionFooter = "SectionFooter";

    static std::shared_ptr<CollectionView> make(const gfx::Rect& frame, CollectionViewFlowLayout layout) {
        return std::make_shared<CollectionView>(frame, std::move(layout));
    }
    CollectionView(const gfx::Rect& frame, CollectionViewFlowLayout layout);

    const CollectionViewFlowLayout& collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(CollectionViewFlowLayout layout);
    CollectionViewDataSource* dataSource() const { return dataSource_.lock().get(); }
    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
    CollectionViewDelegate* collectionDelegate() const { return delegate_.lock().get(); }
    void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);

    using CellFactory = ReusePool<CollectionViewCell>::Factory;
    using SupplementaryFactory = ReusePool<CollectionReusableView>::Factory;
    void registerCell(const std::string& reuseIdentifier, CellFactory factory) {
        cells_.registerFactory(reuseIdentifier, std::move(factory));
    }
    template <class T>
    void registerCellClass(const std::string& reuseIdentifier) {
        registerCell(reuseIdentifier, [] { return std::make_shared<T>(); });
    }
    void registerCellNib(const std::string& nibName) { cells_.registerNib(nibName); }
    void registerSupplementaryView(const std::string& kind, const std::string& reuseIdentifier,
                                   SupplementaryFactory factory) {
        supplementaryViews_[kind].registerFactory(reuseIdentifier, std::move(factory));
    }
    // A waiting view or a new one from the registration; nothing when the identifier is not registered.
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& reuseIdentifier,
                                                            const IndexPath& indexPath) {
        return cells_.dequeue(reuseIdentifier);
    }
    std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryView(
        const std::string& kind, const std::string& reuseIdentifier, const IndexPath& indexPath) {
        return supplementaryViews_[kind].dequeue(reuseIdentifier);
    }

    void reloadData();
    int numberOfSections();
    int numberOfItemsInSection(int section);
    // The item's frame in content coordinates; empty for an item that does not exist.
    gfx::Rect frameForItemAtIndexPath(const IndexPath& indexPath);
    gfx::Rect frameForSupplementaryElement(const std::string& kind, int section);
    std::optional<IndexPath> indexPathForItemAtPoint(const gfx::Point& point);
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath);
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::shared_ptr<CollectionReusableView> supplementaryView(const std::string& kind, int section);

    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    std::vector<IndexPath> indexPathsForSelectedItems() const;
    void selectItem(const IndexPath& indexPath, bool animated);
    void deselectItem(const IndexPath& indexPath, bool animated);

    // The member's tap on an item.
    void tapItem(const IndexPath& indexPath);

    // --- Item updates, after the data source changed its items: cells of items that stay keep their
    // views (and the selection follows its item) and move to their new places, animated unless
    // animations are off; new items are asked for, removed ones recycled. Counts that do not add up
    // reload everything.
    void insertItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths);
    void deleteItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths);
    void moveItemAtIndexPath(const IndexPath& from, const IndexPath& to);
    // Several updates as one: deletions and move sources by the old paths, insertions and move
    // targets by the new ones.
    void performBatchUpdates(const std::function<void()>& updates,
                             std::function<void(bool)> completion = nullptr);

    // --- Interactive moves (a long press and drag in the app drives these)
    bool beginInteractiveMovementForItemAtIndexPath(const IndexPath& indexPath);
    // The picked-up cell follows the point (in the view's coordinates).
    void updateInteractiveMovementTargetPosition(const gfx::Point& point);
    // Puts the item where the point is: the data source moves it, then the cells settle.
    void endInteractiveMovement();
    void cancelInteractiveMovement();

    void layoutSubviews() override;
    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;

  protected:
    void contentOffsetDidChange() override { setNeedsLayout(); }

  private:
    void ensureLoaded();
    void tile();
    void recycle(const std::shared_ptr<CollectionViewCell>& cell);
    void recycleSupplementary(const std::shared_ptr<CollectionReusableView>& view, const std::string& kind);
    void clearVisible();
    bool valid(const IndexPath& indexPath);
    void applyUpdates();
    void cancelInteractiveMovementAt(const IndexPath& from);

    struct Updates {
        std::vector<IndexPath> inserted;
        std::vector<IndexPath> deleted;
        std::vector<std::pair<IndexPath, IndexPath>> moved;
    };
    std::optional<Updates> batch_;
    int batchDepth_ = 0;
    struct Movement {
        IndexPath from;
        gfx::Point point;
    };
    std::optional<Movement> movement_;

    CollectionViewFlowLayout layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> delegate_;
    bool needsReload_ = true;
    double layoutWidth_ = -1;
    bool tiling_ = false;
    std::vector<CollectionViewFlowLayout::Section> sections_;
    ReusePool<CollectionViewCell> cells_;
    // By kind of supplementary element.
    std::map<std::string, ReusePool<CollectionReusableView>> supplementaryViews_;
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visible_;
    std::map<std::pair<std::string, int>, std::shared_ptr<CollectionReusableView>> supplementary_;
    bool allowsSelection_ = true;
    std::optional<IndexPath> selected_;
    std::optional<IndexPath> touched_;
    gfx::Point touchStart_;
};

}  // namespace ui
