#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Button.h"

namespace tvk {

// The ranking screen's three tabs: day, week and month.
class RankHeader : public ui::View {
  public:
    static constexpr double kHeight = 38;
    using ChangeBlock = std::function<void(RankHeader& header, long index)>;

    static std::shared_ptr<RankHeader> make(const gfx::Rect& frame);
    explicit RankHeader(const gfx::Rect& frame);

    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
    long currentSelected() const { return currentSelected_; }
    // Ignored outside the tabs or for the current one; otherwise recolours and runs the block.
    void setCurrentSelected(long index);

    ChangeBlock didChangeSelectedBlock;

  private:
    void buttonsTouched(ui::Control& sender);

    std::vector<std::shared_ptr<ui::Button>> buttons_;
    long currentSelected_ = -1;
};

}  // namespace tvk
