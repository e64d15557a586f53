#pragma once

#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

namespace tvk {

// Back behaviour shared by every pushed screen, without code in the screens.

// How far from the left edge (points) a back swipe still starts on a screen with swipe-to-edit rows,
// and how wide the strip a scroll view can leave to the back swipe is.
inline constexpr double kBackSwipeEdgeWidth = 44;

// A screen whose table rows are swiped to edit: there the full-screen back swipe starts only near the
// left edge, so row swipes keep working.
class SwipeToEditRows {
  public:
    virtual ~SwipeToEditRows() = default;
};

// Gives a pushed controller (not the root of its stack) the white back arrow as its left item; an
// existing left item only gets the arrow image and keeps its action. Runs in every base viewDidLoad
// once the hooks are installed.
void showCustomLeftItem(ui::ViewController& controller);
// Pops the controller's navigation controller, animated.
void popViewController(ui::ViewController& controller);

// A back swipe that starts anywhere on the screen, driving the navigation controller's interactive
// pop; the platform's edge swipe stays as it is.
void addPanToPopGesture(ui::NavigationController& navigation);
// Whether that swipe may begin now (the answer its recogniser gets).
bool gestureRecognizerShouldBegin(ui::NavigationController& navigation, ui::GestureRecognizer& recognizer);

// A scroll view with this set leaves the strip at its left edge to the back swipe: its recognisers do
// not begin for touches starting there.
void setDisableEdgePanGesture(ui::ScrollView& scrollView, bool disable);
bool disableEdgePanGesture(const ui::ScrollView& scrollView);

// Installs the back-item and scroll-view hooks for the whole run; calling it again changes nothing.
void installNavigationHooks();

}  // namespace tvk
