/*
 * Declares a slider: a value held between a minimum and a maximum, set by dragging along the
 * track, with optional track tints and a thumb image. The range setters keep the minimum at or
 * below the maximum and reclamp the value after each change. Each tracking override feeds its
 * touch point to trackTo, which moves the value and decides when ValueChanged goes out.
 */
#pragma once

#include <optional>

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

namespace ui {

// A value between a minimum and a maximum, set by dragging along the track; ValueChanged while it moves
// (or once at release when not continuous). Setting the value in code sends nothing.
class Slider : public Control {
  public:
    static std::shared_ptr<Slider> make(const gfx::Rect& frame = {}) {
        return std::make_shared<Slider>(frame);
    }
    using Control::Control;

    double value() const { return value_; }
    void setValue(double value);
    double minimumValue() const { return minimum_; }
    void setMinimumValue(double value);
    double maximumValue() const { return maximum_; }
    void setMaximumValue(double value);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool continuous) { continuous_ = continuous; }

    const std::optional<gfx::Color>& minimumTrackTintColor() const { return minimumTrackTint_; }
    void setMinimumTrackTintColor(std::optional<gfx::Color> color) { minimumTrackTint_ = std::move(color); }
    const std::optional<gfx::Color>& maximumTrackTintColor() const { return maximumTrackTint_; }
    void setMaximumTrackTintColor(std::optional<gfx::Color> color) { maximumTrackTint_ = std::move(color); }
    const std::optional<Image>& thumbImage() const { return thumbImage_; }
    void setThumbImage(std::optional<Image> image) { thumbImage_ = std::move(image); }

  protected:
    bool beginTracking(const gfx::Point& point) override;
    bool continueTracking(const gfx::Point& point) override;
    void endTracking(const gfx::Point& point) override;

  private:
    void trackTo(const gfx::Point& point);

    // The value starts at 0 in a range of 0 to 1.
    double value_ = 0;
    double minimum_ = 0;
    double maximum_ = 1;
    bool continuous_ = true;
    // Cleared by beginTracking and set by trackTo when a step moves the value; endTracking reads
    // it for the single ValueChanged of a non-continuous slider.
    bool changedWhileTracking_ = false;
    std::optional<gfx::Color> minimumTrackTint_;
    std::optional<gfx::Color> maximumTrackTint_;
    std::optional<Image> thumbImage_;
};

}  // namespace ui
