#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Button.h"

namespace tvk {

// The shop's three item-type tabs with a sliding orange marker. Every selection, also of the tab
// shown, recolours, moves the marker and runs the block.
class ShopMenuView : public ui::View {
  public:
    static constexpr double kHeight = 37;
    using ChangeBlock = std::function<void(ShopMenuView& view, long index)>;

    static std::shared_ptr<ShopMenuView> make(const gfx::Rect& frame);
    explicit ShopMenuView(const gfx::Rect& frame);

    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
    const std::shared_ptr<ui::View>& bottomLineView() const { return bottomLineView_; }
    void setSelectedIndex(long index);

    ChangeBlock didChangeSelectedBlock;

  private:
    void buttonsTouched(ui::Control& sender);

    std::vector<std::shared_ptr<ui::Button>> buttons_;
    std::shared_ptr<ui::View> bottomLineView_;
};

}  // namespace tvk
