#pragma once

#include "platform/base/NotificationCenter.h"
#include "platform/base/Types.h"
#include "platform/gfx/Geometry.h"

namespace ui {

// The simulated keyboard. It shows while the first responder takes text and posts the platform's
// notifications: will-change-frame and will-show when it comes up, will-change-frame and will-hide when
// it goes, and the matching did- notifications once the slide is over. User info carries the begin and
// end frames in screen coordinates (dictionaries with x, y, width, height), the duration and the curve.
// Focus moving to another text input while it is up posts will-show and did-show again with the same
// frame, so forms that keep their fields above it hear of the new field.
// With a hardware keyboard attached (the desktop window's) the person types on that one: this keyboard
// never shows and posts nothing, as a phone's does not while one is attached.
class Keyboard {
  public:
    static constexpr const char* kWillShowNotification = "UIKeyboardWillShowNotification";
    static constexpr const char* kDidShowNotification = "UIKeyboardDidShowNotification";
    static constexpr const char* kWillHideNotification = "UIKeyboardWillHideNotification";
    static constexpr const char* kDidHideNotification = "UIKeyboardDidHideNotification";
    static constexpr const char* kWillChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
    static constexpr const char* kDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
    static constexpr const char* kFrameBeginKey = "UIKeyboardFrameBeginUserInfoKey";
    static constexpr const char* kFrameEndKey = "UIKeyboardFrameEndUserInfoKey";
    static constexpr const char* kAnimationDurationKey = "UIKeyboardAnimationDurationUserInfoKey";
    static constexpr const char* kAnimationCurveKey = "UIKeyboardAnimationCurveUserInfoKey";

    static constexpr double kHeight = 216;
    static constexpr base::TimeInterval kAnimationDuration = 0.25;

    static bool isVisible();
    // Attaching one while this keyboard is up sends it away as a resigning input would.
    static void setHardwareKeyboardAttached(bool attached);
    static bool isHardwareKeyboardAttached();
    // Where the keyboard is (below the screen while hidden).
    static gfx::Rect frame();
    // Where it is drawn now: on its way between the two frames while it slides (run loop clock).
    static gfx::Rect presentedFrame();
    static bool isSliding();
    // Whether the keyboard as drawn now covers a point of the screen: a touch there is the keyboard's.
    static bool covers(const gfx::Point& point);

    // Readers of the user info.
    static gfx::Rect endFrame(const base::Notification& notification);
    static gfx::Rect beginFrame(const base::Notification& notification);
    static base::TimeInterval animationDuration(const base::Notification& notification);

    // Rect <-> user-info value.
    static base::Value rectValue(const gfx::Rect& rect);
    static gfx::Rect rectFromValue(const base::Value& value);

    // The responder layer calls this after every change of the first responder.
    static void firstResponderChanged();
};

}  // namespace ui
