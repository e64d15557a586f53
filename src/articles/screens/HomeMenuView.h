#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "articles/screens/BYArrow.h"
#include "articles/screens/BYDeleteBar.h"
#include "articles/screens/BYListBar.h"
#include "articles/screens/MXMenuItemContainView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace tvk {

// The channel bar at the top of the Articles tab, and the channel editor that slides down from it: a
// grid of the member's channels (reorder, remove) over a grid of the others (tap to add). It works on
// the Articles tab's own two name lists and reports each change of the chosen list.
class HomeMenuView : public ui::View, public MXMenuItemContainViewDelegate {
  public:
    using Names = std::vector<std::string>;
    using ChangeBlock = std::function<void(HomeMenuView& view, long index)>;

    static constexpr double kBarHeight = 44;
    static constexpr double kSectionHeight = 28;
    static constexpr base::TimeInterval kOpenDuration = 0.3;

    static std::shared_ptr<HomeMenuView> make(const gfx::Rect& frame);
    explicit HomeMenuView(const gfx::Rect& frame);
    ~HomeMenuView() override;

    bool isActive() const { return active_; }
    void setActive(bool active) { setActive(active, false); }
    // Open or close the editor; closing ends the edit mode (and so applies a pending reorder).
    void setActive(bool active, bool animated);
    bool itemsHaveSort() const { return itemsHaveSort_; }
    const gfx::Rect& activeFrame() const { return activeFrame_; }

    // The Articles tab's lists, held weakly and changed in place.
    void setSelectedTops(const std::shared_ptr<Names>& selectedTops,
                         const std::shared_ptr<Names>& unselectedTops);

    const std::shared_ptr<BYListBar>& listBar() const { return listBar_; }
    const std::shared_ptr<BYArrow>& arrow() const { return arrow_; }
    const std::shared_ptr<BYDeleteBar>& deleteBar() const { return deleteBar_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::View>& sectionView();
    const std::shared_ptr<MXMenuItemContainView>& selectedContainView();
    const std::shared_ptr<MXMenuItemContainView>& unselectedContainView();

    // After every change of the chosen list, with the bar's selected index.
    ChangeBlock topsDidChangeBlock;
    // A chosen channel tapped in the editor outside the edit mode.
    ChangeBlock menuItemTouchedWhenUnactiveBlock;

    // Opens or closes the editor with the arrow's half turn.
    void arrowBtnClick();
    // Places the divider and the second grid under the first, and sizes the scrolling area.
    void updateFrame();

    void menuContainViewDidTouchedItem(MXMenuItemContainView& view, MXMenuItem& item, size_t index) override;
    void menuContainViewSortChanged(MXMenuItemContainView& view, MXMenuItem& item, size_t fromIndex,
                                    size_t toIndex) override;
    void menuContainViewDidDeleteItem(MXMenuItemContainView& view, MXMenuItem& item, size_t index) override;

  private:
    static std::shared_ptr<MXMenuItem> constuctItemWithTitle(const std::string& title);
    void activeItemsChanged(bool active);
    void topsDidChange();

    bool active_ = false;
    bool itemsHaveSort_ = false;
    gfx::Rect activeFrame_;
    double arrowTurn_ = 0;
    std::shared_ptr<BYListBar> listBar_;
    std::shared_ptr<BYArrow> arrow_;
    std::shared_ptr<BYDeleteBar> deleteBar_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::View> sectionView_;
    std::shared_ptr<MXMenuItemContainView> selectedContainView_;
    std::shared_ptr<MXMenuItemContainView> unselectedContainView_;
    ui::Subscription activeItemsSubscription_;
    std::weak_ptr<Names> selectedTops_;
    std::weak_ptr<Names> unselectedTops_;
};

}  // namespace tvk
