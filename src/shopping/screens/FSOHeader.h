#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Button.h"

namespace tvk {

// The order screen's four status tabs with a sliding orange marker. It keeps no selection: every
// selection, also of the tab shown, recolours, moves the marker and runs the block.
class FSOHeader : public ui::View {
  public:
    static constexpr double kHeight = 37;
    static constexpr long kNoSelection = -777;
    using ChangeBlock = std::function<void(FSOHeader& header, long index)>;

    static std::shared_ptr<FSOHeader> make(const gfx::Rect& frame);
    explicit FSOHeader(const gfx::Rect& frame);

    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
    const std::shared_ptr<ui::View>& bottomLineView() const { return bottomLineView_; }
    long selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(long index);
    void setDidChangeSelectedBlock(ChangeBlock block) { didChangeSelectedBlock_ = std::move(block); }

  private:
    void buttonsTouched(ui::Control& sender);

    std::vector<std::shared_ptr<ui::Button>> buttons_;
    std::shared_ptr<ui::View> bottomLineView_;
    long selectedIndex_ = kNoSelection;
    ChangeBlock didChangeSelectedBlock_;
};

}  // namespace tvk
