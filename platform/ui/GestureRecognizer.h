#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/gfx/Geometry.h"
#include "platform/ui/Touch.h"

namespace ui {

class View;

// Ended is also the state of a recognised discrete gesture (a tap).
enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

// Watches the touches on its view (and the view's descendants) and reports a gesture to its targets.
// The window hands each touch to the recognisers of the views from the touched view up, deepest first;
// the first recogniser to begin wins the touch: the others fail unless a delegate lets them share it,
// and the touched view gets touchesCancelled when cancelsTouchesInView is set.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
  public:
    using Action = std::function<void(GestureRecognizer&)>;

    virtual ~GestureRecognizer();

    // Targets hear Began, Changed, Ended and Cancelled. A target is a key for removeTarget only.
    void addTarget(const void* target, Action action);
    void removeTarget(const void* target);

    GestureState state() const { return state_; }
    View* view() const { return view_; }
    bool isEnabled() const { return enabled_; }
    // Disabling cancels a gesture under way.
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }

    // The delegate, as plain callbacks.
    std::function<bool(GestureRecognizer&)> shouldBegin;
    std::function<bool(GestureRecognizer&, const Touch&)> shouldReceiveTouch;
    std::function<bool(GestureRecognizer&, GestureRecognizer& other)> shouldRecognizeSimultaneously;

    // The centroid of the gesture's touches (the last one seen once they lifted).
    gfx::Point locationInView(const View* view) const;
    size_t numberOfTouches() const { return touches_.size(); }

    // Touch handling, driven by the window.
    virtual void touchesBegan(const Touches& touches) {}
    virtual void touchesMoved(const Touches& touches) {}
    virtual void touchesEnded(const Touches& touches) {}
    virtual void touchesCancelled(const Touches& touches) {}
    // Back to Possible after a gesture; subclasses drop their own state and call the base.
    virtual void reset();

  protected:
    GestureRecognizer() = default;
    // Moving to Began, or Ended from Possible, first asks the view and the delegate and checks that no
    // other recogniser holds these touches; when that fails the state becomes Failed instead.
    void setState(GestureState state);
    const Touches& touches() const { return touches_; }
    // Centroid of the current touches in window coordinates.
    gfx::Point centroidInWindow() const;

  private:
    friend class View;
    friend class Window;
    bool mayBegin();
    bool canShareWith(GestureRecognizer& other);
    std::vector<std::shared_ptr<GestureRecognizer>> competitors() const;
    void trackTouch(const std::shared_ptr<Touch>& touch);
    void untrackTouch(const Touch* touch);

    View* view_ = nullptr;
    GestureState state_ = GestureState::Possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    std::vector<std::pair<const void*, Action>> targets_;
    Touches touches_;
    gfx::Point lastLocation_;
};

}  // namespace ui
