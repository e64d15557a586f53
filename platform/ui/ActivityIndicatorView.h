#pragma once

#include "platform/ui/View.h"

namespace ui {

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

// A spinner; it turns on the main loop's clock while animating and hides when stopped if told to.
class ActivityIndicatorView : public View {
  public:
    static std::shared_ptr<ActivityIndicatorView> make(
        ActivityIndicatorStyle style = ActivityIndicatorStyle::White);
    explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);

    ActivityIndicatorStyle style() const { return style_; }
    void setStyle(ActivityIndicatorStyle style);
    const gfx::Color& color() const { return color_; }
    void setColor(const gfx::Color& color) { color_ = color; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    // The spinner's turn in radians now, for drawing (one turn a second).
    double rotation() const;

    gfx::Size sizeThatFits(const gfx::Size& size) const override;

  private:
    ActivityIndicatorStyle style_;
    gfx::Color color_;
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
    base::TimeInterval startedAt_ = 0;
};

}  // namespace ui
