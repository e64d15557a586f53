#pragma once

#include "platform/gfx/Geometry.h"

namespace ui {

// The device screen: 375 × 667 points at scale 2 unless a test sets otherwise.
class Screen {
  public:
    static Screen& main();

    const gfx::Rect& bounds() const { return bounds_; }
    void setBounds(const gfx::Rect& bounds) { bounds_ = bounds; }
    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale; }
    // 0..1; what a reading screen sets stays until changed.
    double brightness() const { return brightness_; }
    void setBrightness(double brightness);

  private:
    gfx::Rect bounds_{0, 0, 375, 667};
    double scale_ = 2;
    double brightness_ = 0.5;
};

}  // namespace ui
