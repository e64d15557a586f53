#pragma once

#include <functional>
#include <memory>

#include "platform/ui/Button.h"

namespace tvk {

// The open/close arrow at the right end of the channel bar.
class BYArrow : public ui::Button {
  public:
    static constexpr double kWidth = 45;
    static constexpr double kImageSize = 18;

    static std::shared_ptr<BYArrow> make(const gfx::Rect& frame);
    explicit BYArrow(const gfx::Rect& frame);

    std::function<void()> arrowBtnClick;

  private:
    void touched();
};

}  // namespace tvk
