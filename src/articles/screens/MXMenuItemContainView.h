#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "articles/screens/MXMenuItem.h"
#include "platform/ui/Observable.h"
#include "platform/ui/View.h"

namespace tvk {

class MXMenuItemContainView;

// What the grid reports to its user; every call is optional.
class MXMenuItemContainViewDelegate {
  public:
    virtual ~MXMenuItemContainViewDelegate() = default;
    virtual void menuContainViewDidTouchedItem(MXMenuItemContainView& view, MXMenuItem& item, size_t index) {}
    virtual void menuContainViewSortChanged(MXMenuItemContainView& view, MXMenuItem& item, size_t fromIndex,
                                            size_t toIndex) {}
    virtual void menuContainViewDidDeleteItem(MXMenuItemContainView& view, MXMenuItem& item, size_t index) {}
};

// A grid of title tiles in rows: tap, long press into the edit state, delete by badge, drag to reorder.
// It knows nothing of what the tiles stand for.
class MXMenuItemContainView : public ui::View, public MXMenuItemDelegate {
  public:
    using Items = std::vector<std::shared_ptr<MXMenuItem>>;
    static constexpr base::TimeInterval kMoveDuration = 0.3;

    static std::shared_ptr<MXMenuItemContainView> make(const gfx::Rect& frame = {});
    explicit MXMenuItemContainView(const gfx::Rect& frame = {});
    ~MXMenuItemContainView() override;

    const Items& items() const { return items_; }
    void setItems(Items items);

    const gfx::Size& itemSize() const { return itemSize_; }
    void setItemSize(const gfx::Size& size);
    const gfx::EdgeInsets& contentInsets() const { return contentInsets_; }
    void setContentInsets(const gfx::EdgeInsets& insets);
    double columnMinSpace() const { return columnMinSpace_; }
    // Takes effect at the next recomputation of the layout figures.
    void setColumnMinSpace(double space) { columnMinSpace_ = space; }
    double rowSpace() const { return rowSpace_; }
    void setRowSpace(double space);

    bool shouldActiveItems() const { return shouldActiveItems_; }
    void setShouldActiveItems(bool should) { shouldActiveItems_ = should; }
    bool activeItems() const { return activeItems_.get(); }
    // Only a grid that may be active becomes so; every tile follows.
    void setActiveItems(bool active);
    // Heard on every change of the edit state.
    [[nodiscard]] ui::Subscription observeActiveItems(std::function<void(bool)> observer) {
        return activeItems_.observe([observer = std::move(observer)](const bool& v) { observer(v); });
    }

    size_t columnCount() const { return columnCount_; }
    size_t rowCount() const { return rowCount_; }
    double realColumnSpace() const { return realColumnSpace_; }

    MXMenuItemContainViewDelegate* delegate() const { return delegate_; }
    // Not kept alive.
    void setDelegate(MXMenuItemContainViewDelegate* delegate) { delegate_ = delegate; }

    void addItem(const std::shared_ptr<MXMenuItem>& item);
    // The tile starts at the point and flies to its slot.
    void addItem(const std::shared_ptr<MXMenuItem>& item, const gfx::Point& fromOrigin);
    void deleteItem(const std::shared_ptr<MXMenuItem>& item);

    // Height to fit the rows (origin and width kept).
    void autoAdjustHeightWithAnimated(bool animated, std::function<void()> completion = nullptr);

    // Where the tile at the index goes.
    gfx::Rect slotFrame(size_t index) const;

    void layoutSubviews() override;

    // Tile callbacks.
    void menuItemDidRespondTapGesture(MXMenuItem& item, ui::GestureRecognizer& tap) override;
    void menuItemDidRespondLongGesture(MXMenuItem& item, ui::GestureRecognizer& longPress) override;
    void menuItemDidRespondPanGesture(MXMenuItem& item, ui::PanGestureRecognizer& pan) override;
    void menuItemDeleteButtonDidTouched(MXMenuItem& item) override;

  private:
    void setup();
    void updateRowCount();
    std::optional<size_t> indexOf(const MXMenuItem& item) const;
    void updateItemFrameWithIndex(size_t index, bool animated);
    // Every tile but the one at `exclude`.
    void updateAllItemFrameExcludeIndex(std::optional<size_t> exclude, bool animated);

    Items items_;
    gfx::Size itemSize_{68, 40};
    gfx::EdgeInsets contentInsets_{20, 20, 20, 20};
    double columnMinSpace_ = 2;
    double rowSpace_ = 10;
    bool shouldActiveItems_ = true;
    ui::Observable<bool> activeItems_{false};
    size_t columnCount_ = 1;
    size_t rowCount_ = 0;
    double realColumnSpace_ = 0;
    MXMenuItemContainViewDelegate* delegate_ = nullptr;
};

}  // namespace tvk
