#pragma once

#include <optional>

#include "platform/base/Types.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace ui {

// Counts taps made in a row at one spot, as the phone gives a touch its tap count: a touch that comes
// down soon after a tap ended, near where that tap was, counts one more than it. Times are the
// touches' own.
class TapSeries {
  public:
    static constexpr base::TimeInterval kInterval = 0.4;
    static constexpr double kDistance = TapGestureRecognizer::kAllowableMovement;

    // A touch comes down: its tap count.
    int began(const gfx::Point& at, base::TimeInterval time);
    // It lifted there: a tap when it stayed near where it came down.
    void ended(const gfx::Point& at, base::TimeInterval time);
    void cancelled();

  private:
    struct Tap {
        gfx::Point at;
        base::TimeInterval time = 0;
        int count = 0;
    };
    // The touch down now (time: when it came down) and the last tap (time: when it lifted).
    std::optional<Tap> down_;
    std::optional<Tap> last_;
};

}  // namespace ui
