#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Begins once the finger has moved far enough, then reports Changed on every move and Ended at lift-off.
// Translation and velocity are in the coordinates of the view asked about.
class PanGestureRecognizer : public GestureRecognizer {
  public:
    static std::shared_ptr<PanGestureRecognizer> make() { return std::make_shared<PanGestureRecognizer>(); }
    static constexpr double kHysteresis = 10;

    gfx::Point translationInView(const View* view) const;
    void setTranslation(const gfx::Point& translation, const View* view);
    // Points per second over the latest move.
    gfx::Point velocityInView(const View* view) const;

    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;
    void reset() override;

  protected:
    // Where the gesture started, in window coordinates.
    gfx::Point startInWindow() const { return start_; }

  private:
    gfx::Point vectorInView(const gfx::Point& windowVector, const View* view) const;

    gfx::Point start_;
    gfx::Point last_;
    base::TimeInterval lastTime_ = 0;
    gfx::Point velocity_;
};

// A pan that starts only near the given edges of the window (the back swipe).
class ScreenEdgePanGestureRecognizer : public PanGestureRecognizer {
  public:
    enum Edge : unsigned { EdgeTop = 1, EdgeLeft = 2, EdgeBottom = 4, EdgeRight = 8 };
    static constexpr double kEdgeWidth = 20;
    static std::shared_ptr<ScreenEdgePanGestureRecognizer> make() {
        return std::make_shared<ScreenEdgePanGestureRecognizer>();
    }

    unsigned edges() const { return edges_; }
    void setEdges(unsigned edges) { edges_ = edges; }

    void touchesBegan(const Touches& touches) override;

  private:
    unsigned edges_ = 0;
};

}  // namespace ui
