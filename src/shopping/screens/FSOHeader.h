#pragma once

#include <functional>
#include <memory>

#include "widgets/MarkedTabBar.h"

namespace tvk {

// The order screen's four status tabs with a sliding orange marker. It keeps no selection: every
// selection, also of the tab shown, recolours, moves the marker and runs the block.
class FSOHeader : public MarkedTabBar {
  public:
    static constexpr double kHeight = 37;
    static constexpr long kNoSelection = -777;
    using ChangeBlock = std::function<void(FSOHeader& header, long index)>;

    static std::shared_ptr<FSOHeader> make(const gfx::Rect& frame);
    explicit FSOHeader(const gfx::Rect& frame);

    long selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(long index) override;
    void setDidChangeSelectedBlock(ChangeBlock block) { didChangeSelectedBlock_ = std::move(block); }

  private:
    long selectedIndex_ = kNoSelection;
    ChangeBlock didChangeSelectedBlock_;
};

}  // namespace tvk
