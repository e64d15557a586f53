#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/BarItemView.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

namespace ui {

// The row of tabs at the bottom of a tab bar controller. The tint colours the selected tab.
class TabBar : public View {
  public:
    static constexpr double kHeight = 49;

    using View::View;

    const std::vector<TabBarItem*>& items() const { return items_; }
    void setItems(std::vector<TabBarItem*> items) {
        items_ = std::move(items);
        setNeedsLayout();
    }
    std::optional<size_t> selectedIndex() const { return selected_; }
    void setSelectedIndex(std::optional<size_t> index) { selected_ = index; }
    const std::optional<gfx::Color>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<gfx::Color> color) { barTintColor_ = std::move(color); }

    // The member's tap on a tab (hidden bars take no taps). Each tab is a view among the bar's
    // subviews that a touch reaches.
    std::function<void(size_t)> onItemTapped;
    bool tapItem(size_t index) {
        if (isHidden() || index >= items_.size() || !items_[index]->isEnabled() || !onItemTapped)
            return false;
        auto handler = onItemTapped;
        handler(index);
        return true;
    }

    const std::vector<std::shared_ptr<BarItemView>>& tabViews() const { return tabs_; }
    void layoutSubviews() override;

  private:
    std::vector<TabBarItem*> items_;
    std::vector<std::shared_ptr<BarItemView>> tabs_;
    std::optional<size_t> selected_;
    std::optional<gfx::Color> barTintColor_;
};

}  // namespace ui
