#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"

namespace tvk {

// The horizontally scrolling bar of channel names with a marker under the selected one.
class BYListBar : public ui::ScrollView {
  public:
    static constexpr double kItemWidth = 55;
    static constexpr double kHeight = 44;
    static constexpr double kArrowRoom = 45;
    static constexpr base::TimeInterval kMoveDuration = 0.3;

    using ItemTouchedBlock = std::function<void(BYListBar& bar, const std::string& name, long index)>;

    static std::shared_ptr<BYListBar> make(const gfx::Rect& frame);
    explicit BYListBar(const gfx::Rect& frame);

    const std::vector<std::string>& itemNames() const { return itemNames_; }
    // Keeps the selected name selected under its new index when it is still there (and not first),
    // else selects the first name.
    void setItemNames(std::vector<std::string> names);
    long selectedIndex() const { return selectedIndex_; }
    // Ignored outside the names; the marker slides there and the bar scrolls to centre it.
    void setSelectedIndex(long index);

    const std::vector<std::shared_ptr<ui::Button>>& btnLists() const { return btnLists_; }
    ui::Button* selectedButton() const { return selectedButton_; }
    const std::shared_ptr<ui::View>& btnBackView() const { return btnBackView_; }

    ItemTouchedBlock itemTouchedBlock;

  private:
    void itemClick(ui::Control& sender);
    static void style(ui::Button& button, bool selected);
    void scrollToMarker();

    std::vector<std::string> itemNames_;
    long selectedIndex_ = 0;
    std::vector<std::shared_ptr<ui::Button>> btnLists_;
    ui::Button* selectedButton_ = nullptr;
    std::shared_ptr<ui::View> btnBackView_;
};

}  // namespace tvk
