#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// A single-finger tap: recognised when the finger lifts without having moved more than a few points.
class TapGestureRecognizer : public GestureRecognizer {
  public:
    static std::shared_ptr<TapGestureRecognizer> make() { return std::make_shared<TapGestureRecognizer>(); }
    static constexpr double kAllowableMovement = 10;

    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;

  private:
    gfx::Point start_;
};

}  // namespace ui
