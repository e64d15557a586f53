#pragma once

#include <functional>
#include <memory>

#include "widgets/MarkedTabBar.h"

namespace tvk {

// The shop's three item-type tabs with a sliding orange marker. Every selection, also of the tab
// shown, recolours, moves the marker and runs the block.
class ShopMenuView : public MarkedTabBar {
  public:
    static constexpr double kHeight = 37;
    using ChangeBlock = std::function<void(ShopMenuView& view, long index)>;

    static std::shared_ptr<ShopMenuView> make(const gfx::Rect& frame);
    explicit ShopMenuView(const gfx::Rect& frame);

    void setSelectedIndex(long index) override;

    ChangeBlock didChangeSelectedBlock;
};

}  // namespace tvk
