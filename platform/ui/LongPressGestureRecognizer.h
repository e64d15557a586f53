#pragma once

#include "platform/base/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Begins once a finger has rested for the minimum duration (on the main loop's clock) without moving
// further than allowed; then reports Changed on every move and Ended when the finger lifts.
class LongPressGestureRecognizer : public GestureRecognizer {
  public:
    static std::shared_ptr<LongPressGestureRecognizer> make() {
        return std::make_shared<LongPressGestureRecognizer>();
    }
    ~LongPressGestureRecognizer() override;

    base::TimeInterval minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(base::TimeInterval duration) { minimumPressDuration_ = duration; }
    double allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(double points) { allowableMovement_ = points; }

    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;
    void reset() override;

  private:
    void cancelTimer();

    base::TimeInterval minimumPressDuration_ = 0.5;
    double allowableMovement_ = 10;
    gfx::Point start_;
    base::RunLoop::TaskId timer_ = 0;
};

}  // namespace ui
