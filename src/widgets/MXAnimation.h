#pragma once

#include <functional>

#include "platform/base/Types.h"

namespace ui {
class View;
}

namespace tvk {

// In-movements: from an edge to the top, centre or bottom of the superview. Any other value fades in
// where the view already is.
enum MXAnimationInType : unsigned {
    MXAnimationTypeFromLeftToTop = 1,
    MXAnimationTypeFromLeftToCenter = 2,
    MXAnimationTypeFromLeftToBottom = 3,
    MXAnimationTypeFromRightToTop = 4,
    MXAnimationTypeFromRightToCenter = 5,
    MXAnimationTypeFromRightToBottom = 6,
    MXAnimationTypeFromTopToTop = 7,
    MXAnimationTypeFromTopToCenter = 8,
    MXAnimationTypeFromTopToBottom = 9,
    MXAnimationTypeFromBottomToTop = 10,
    MXAnimationTypeFromBottomToCenter = 11,
    MXAnimationTypeFromBottomToBottom = 12,
};

// Out-movements: past an edge of the superview. Any other value fades out in place.
enum MXAnimationOutType : unsigned {
    MXAnimationTypeOutToLeft = 1,
    MXAnimationTypeOutToRight = 2,
    MXAnimationTypeOutToTop = 3,
    MXAnimationTypeOutToBottom = 4,
};

// Moves a popup in and out of its superview with one spring animation each.
class MXAnimation {
  public:
    static void animatedView(ui::View& view, MXAnimationInType inType, base::TimeInterval inDuration,
                             base::TimeInterval inDelay, std::function<void()> completion);
    static void animatedView(ui::View& view, MXAnimationOutType out, base::TimeInterval outDuration,
                             base::TimeInterval outDelay, std::function<void()> completion);
};

}  // namespace tvk
