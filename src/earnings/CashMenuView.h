#pragma once

#include <memory>

#include "widgets/MarkedTabBar.h"

namespace tvk {

// The withdrawal screen's two tabs, "我要提现" and "提现记录", over a sliding marker. The screen adds its
// own targets to the buttons.
class CashMenuView : public MarkedTabBar {
  public:
    static std::shared_ptr<CashMenuView> make(const gfx::Rect& frame);
    explicit CashMenuView(const gfx::Rect& frame);

    long selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(long index) override;

  private:
    long selectedIndex_ = -777;
};

}  // namespace tvk
