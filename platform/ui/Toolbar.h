#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/View.h"

namespace ui {

// A bar of items, left to right.
class Toolbar : public View {
  public:
    static constexpr double kHeight = 44;

    static std::shared_ptr<Toolbar> make(const gfx::Rect& frame) { return std::make_shared<Toolbar>(frame); }
    using View::View;

    using Items = std::vector<std::shared_ptr<BarButtonItem>>;
    const Items& items() const { return items_; }
    void setItems(Items items, bool animated = false) {
        items_ = std::move(items);
        setNeedsLayout();
    }
    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style) { barStyle_ = style; }
    const std::optional<gfx::Color>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<gfx::Color> color) { barTintColor_ = std::move(color); }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }

    // The member's tap on an item (hidden bars take none).
    bool tapItem(size_t index) {
        if (isHidden() || index >= items_.size()) return false;
        auto item = items_[index];
        item->tap();
        return true;
    }

    // Items keep their widths and a gap; flexible spaces share what is left. Each item is a view among
    // the bar's subviews (its custom view, or one that draws it and takes its taps).
    void layoutSubviews() override;

  private:
    Items items_;
    std::vector<std::shared_ptr<View>> placed_;
    BarStyle barStyle_ = BarStyle::Default;
    std::optional<gfx::Color> barTintColor_;
    bool translucent_ = true;
};

}  // namespace ui
