/*
 * Keeps the simulated keyboard's state in one process-wide record that a test reset clears, and
 * derives its frames from the main screen's bounds. firstResponderChanged alone changes
 * visibility, recording a slide from where the keyboard is drawn now; post sends the will-
 * notifications at once and the did- ones after the animation, while presentedFrame eases the
 * drawn frame on the run loop clock.
 */
#include "platform/ui/Keyboard.h"

#include "platform/base/RunLoop.h"
#include "platform/base/Testing.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"

namespace ui {
namespace {

struct KeyboardState {
    bool visible = false;
    bool hardwareAttached = false;
    base::RunLoop::TaskId pendingDid = 0;
    // The text input that brought it up or last took the focus while it was up.
    std::weak_ptr<Responder> input;
    // The slide: from where it was drawn when the change began, starting at this run loop time.
    gfx::Rect slideFrom;
    // -1 until the first slide, which keeps isSliding false before the keyboard ever moved.
    base::TimeInterval slideStart = -1;
};

KeyboardState& state() {
    static KeyboardState* s = [] {
        auto* k = new KeyboardState();
        // Allocated once and never freed; the registered reset restores the defaults between tests
        // without a new instance.
        base::testing::registerReset([k] { *k = KeyboardState(); });
        return k;
    }();
    return *s;
}

gfx::Rect shownFrame() {
    const gfx::Rect& screen = Screen::main().bounds();
    // Flush with the screen's bottom: on a screen 568 high it starts at y 352.
    return {0, screen.maxY() - Keyboard::kHeight, screen.width(), Keyboard::kHeight};
}

gfx::Rect hiddenFrame() {
    const gfx::Rect& screen = Screen::main().bounds();
    return {0, screen.maxY(), screen.width(), Keyboard::kHeight};
}

}  // namespace

bool Keyboard::isVisible() { return state().visible; }

void Keyboard::setHardwareKeyboardAttached(bool attached) {
    state().hardwareAttached = attached;
    firstResponderChanged();
}

bool Keyboard::isHardwareKeyboardAttached() { return state().hardwareAttached; }

gfx::Rect Keyboard::frame() { return state().visible ? shownFrame() : hiddenFrame(); }

bool Keyboard::isSliding() {
    const auto& s = state();
    return s.slideStart >= 0 && base::RunLoop::main().uptime() < s.slideStart + kAnimationDuration;
}

gfx::Rect Keyboard::presentedFrame() {
    const auto& s = state();
    const gfx::Rect end = frame();
    if (!isSliding()) return end;
    const double t = (base::RunLoop::main().uptime() - s.slideStart) / kAnimationDuration;
    const double p = curveProgress(AnimationCurve::EaseOut, std::max(0.0, t));
    gfx::Rect at = end;
    // Only y moves; x, width and height are the end frame's, as the two frames differ only in y.
    at.origin.y = s.slideFrom.origin.y + (end.origin.y - s.slideFrom.origin.y) * p;
    return at;
}

bool Keyboard::covers(const gfx::Point& point) {
    // A hiding keyboard still covers points while it slides down.
    return (state().visible || isSliding()) && presentedFrame().contains(point);
}

base::Value Keyboard::rectValue(const gfx::Rect& r) {
    base::ValueDict d;
    d[base::key("x")] = r.origin.x;
    d[base::key("y")] = r.origin.y;
    d[base::key("width")] = r.size.width;
    d[base::key("height")] = r.size.height;
    return base::Value(std::move(d));
}

gfx::Rect Keyboard::rectFromValue(const base::Value& v) {
    // A component that is not a number reads as 0.
    auto num = [&](const char* k) { return v[base::key(k)].numberValue().value_or(0); };
    return {num("x"), num("y"), num("width"), num("height")};
}

gfx::Rect Keyboard::endFrame(const base::Notification& n) {
    return rectFromValue(n.userInfo[base::key(kFrameEndKey)]);
}

gfx::Rect Keyboard::beginFrame(const base::Notification& n) {
    return rectFromValue(n.userInfo[base::key(kFrameBeginKey)]);
}

base::TimeInterval Keyboard::animationDuration(const base::Notification& n) {
    return n.userInfo[base::key(kAnimationDurationKey)].numberValue().value_or(0);
}

namespace {

void post(bool show, const gfx::Rect& begin, const gfx::Rect& end) {
    base::ValueDict info;
    info[base::key(Keyboard::kFrameBeginKey)] = Keyboard::rectValue(begin);
    info[base::key(Keyboard::kFrameEndKey)] = Keyboard::rectValue(end);
    info[base::key(Keyboard::kAnimationDurationKey)] = Keyboard::kAnimationDuration;
    info[base::key(Keyboard::kAnimationCurveKey)] = 7;
    base::Value userInfo(info);
    auto& center = base::NotificationCenter::defaultCenter();
    center.post(Keyboard::kWillChangeFrameNotification, nullptr, userInfo);
    center.post(show ? Keyboard::kWillShowNotification : Keyboard::kWillHideNotification, nullptr, userInfo);
    auto& s = state();
    // A new change before the last slide ended drops that slide's pending did- pair, so listeners
    // hear only the latest one.
    if (s.pendingDid) base::RunLoop::main().cancel(s.pendingDid);
    // userInfo is captured by value, so the delayed posts carry the frames of this change.
    s.pendingDid = base::RunLoop::main().postAfter(Keyboard::kAnimationDuration, [show, userInfo] {
        state().pendingDid = 0;
        auto& center = base::NotificationCenter::defaultCenter();
        center.post(Keyboard::kDidChangeFrameNotification, nullptr, userInfo);
        center.post(show ? Keyboard::kDidShowNotification : Keyboard::kDidHideNotification, nullptr,
                    userInfo);
    });
}

}  // namespace

void Keyboard::firstResponderChanged() {
    auto first = Responder::firstResponder();
    auto& s = state();
    const bool wanted = !s.hardwareAttached && dynamic_cast<TextInput*>(first.get()) != nullptr;
    if (wanted && s.visible) {
        // Another input took the focus: the keyboard stays where it is and says so again.
        if (s.input.lock() == first) return;
        s.input = first;
        // Begin and end are both the shown frame, and no slide is recorded.
        post(true, shownFrame(), shownFrame());
        return;
    }
    // Nothing to do when the wanted state already holds, as when the focus moves between
    // responders that take no text.
    if (wanted == s.visible) return;
    gfx::Rect begin = s.visible ? shownFrame() : hiddenFrame();
    // Taken before visible flips, so a reversal mid-slide starts from where the keyboard is drawn,
    // while the notification's begin frame is the resting one.
    s.slideFrom = presentedFrame();
    s.slideStart = base::RunLoop::main().uptime();
    s.visible = wanted;
    if (wanted)
        s.input = first;
    else
        s.input.reset();
    post(wanted, begin, frame());
}

}  // namespace ui
