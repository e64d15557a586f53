#pragma once

#include <map>
#include <memory>

#include "platform/base/Types.h"
#include "platform/ui/TapSeries.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewControllerBase.h"

namespace ui {

// The root of a view tree on the screen. It routes touches: each touch goes to the recognisers of the
// views from the touched one up, deepest first, and to the touched view unless a recogniser took it.
// Windows are visible from the start.
class Window : public View {
  public:
    static std::shared_ptr<Window> make();
    static std::shared_ptr<Window> make(const gfx::Rect& frame);
    explicit Window(const gfx::Rect& frame);

    // Setting the root loads its view and fills the window with it; the old root is let go.
    const std::shared_ptr<ViewControllerBase>& rootViewController() const { return root_; }
    void setRootViewController(std::shared_ptr<ViewControllerBase> controller);

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;

    // Touch input in window coordinates (the hosts and the test driver call these). A touch that
    // begins while the application ignores interaction events reaches no view or recogniser; one the
    // person made at `madeAt` (base::uptime) counts from then, however late it is handled. A pointer's
    // touch says which keyboard modifiers were held as it came down.
    using TouchId = uint64_t;
    TouchId beginTouch(const gfx::Point& location);
    TouchId beginTouch(const gfx::Point& location, base::TimeInterval madeAt, KeyModifierFlags modifiers = 0);
    void moveTouch(TouchId touch, const gfx::Point& location);
    // Lifted at `madeAt` (base::uptime), as it came down: taps in a row are counted on the person's times.
    void endTouch(TouchId touch);
    void endTouch(TouchId touch, base::TimeInterval madeAt);
    void cancelTouch(TouchId touch);
    size_t activeTouchCount() const { return touches_.size(); }

    // Nothing under the keyboard while it lies over this window: a touch there is the keyboard's.
    View* hitTest(const gfx::Point& point) override;

    // Shown system dialogs stay in front of views added after them.
    void didAddSubview(View* subview) override;

  private:
    void dispatch(const std::shared_ptr<Touch>& touch, TouchPhase phase);
    void finishTouch(const std::shared_ptr<Touch>& touch);

    std::shared_ptr<ViewControllerBase> root_;
    std::map<TouchId, std::shared_ptr<Touch>> touches_;
    TouchId nextTouch_ = 1;
    TapSeries taps_;
};

}  // namespace ui
