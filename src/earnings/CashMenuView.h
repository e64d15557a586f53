#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace tvk {

// The withdrawal screen's two tabs, "我要提现" and "提现记录", over a sliding marker.
class CashMenuView : public ui::View {
  public:
    static std::shared_ptr<CashMenuView> make(const gfx::Rect& frame);
    explicit CashMenuView(const gfx::Rect& frame);

    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
    ui::View* bottomLineView() const { return bottomLineView_.get(); }
    long selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(long index);

  private:
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    std::shared_ptr<ui::View> bottomLineView_;
    long selectedIndex_ = -777;
};

}  // namespace tvk
