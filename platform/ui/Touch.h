#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/Types.h"
#include "platform/gfx/Geometry.h"

namespace ui {

class GestureRecognizer;
class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// Keys held on a hardware keyboard while a touch came down (a pointer's Shift+click).
using KeyModifierFlags = unsigned;
constexpr KeyModifierFlags KeyModifierShift = 1u << 17;

// One finger on the screen, from touch-down to lift-off. The window keeps it while it lasts.
class Touch {
  public:
    uint64_t identifier() const { return id_; }
    TouchPhase phase() const { return phase_; }
    base::TimeInterval timestamp() const { return timestamp_; }
    // Its place in taps made in a row at one spot: 2 for a double tap (TapSeries.h).
    int tapCount() const { return tapCount_; }
    KeyModifierFlags modifierFlags() const { return modifierFlags_; }

    // The view hit at touch-down; it keeps the touch even when the finger leaves it.
    View* view() const { return view_.get(); }
    Window* window() const { return window_; }

    // In the coordinates of `view` (the window's when null).
    gfx::Point locationInView(const View* view) const;
    gfx::Point previousLocationInView(const View* view) const;
    gfx::Point locationInWindow() const { return location_; }

  private:
    friend class Window;
    friend class GestureRecognizer;
    uint64_t id_ = 0;
    TouchPhase phase_ = TouchPhase::Began;
    base::TimeInterval timestamp_ = 0;
    int tapCount_ = 1;
    KeyModifierFlags modifierFlags_ = 0;
    std::shared_ptr<View> view_;
    Window* window_ = nullptr;
    gfx::Point location_;
    gfx::Point previous_;
    // Recognisers that see this touch, deepest view first.
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    // A recogniser took the touch over: the view got touchesCancelled and hears nothing more.
    bool viewCancelled_ = false;
};

using Touches = std::vector<std::shared_ptr<Touch>>;

}  // namespace ui
