#pragma once

#include "platform/ui/View.h"

namespace ui {

// The status bar across the top of the key window: the time in the middle and the battery at the
// right, dark or light as the application's status bar style says, nothing while it is hidden. It
// lies over the window like the system's own, outside the window's views (touches pass it by).
class StatusBarView : public View {
  public:
    static constexpr double kHeight = 20;

    using View::View;

    void drawRect(const gfx::Rect& rect) override;
};

}  // namespace ui
