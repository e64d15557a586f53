#include "platform/ui/Keyboard.h"

#include "platform/base/RunLoop.h"
#include "platform/base/Testing.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"

namespace ui {
namespace {

struct KeyboardState {
    bool visible = false;
    base::RunLoop::TaskId pendingDid = 0;
};

KeyboardState& state() {
    static KeyboardState* s = [] {
        auto* k = new KeyboardState();
        base::testing::registerReset([k] { *k = KeyboardState(); });
        return k;
    }();
    return *s;
}

gfx::Rect shownFrame() {
    const gfx::Rect& screen = Screen::main().bounds();
    return {0, screen.maxY() - Keyboard::kHeight, screen.width(), Keyboard::kHeight};
}

gfx::Rect hiddenFrame() {
    const gfx::Rect& screen = Screen::main().bounds();
    return {0, screen.maxY(), screen.width(), Keyboard::kHeight};
}

}  // namespace

bool Keyboard::isVisible() { return state().visible; }

gfx::Rect Keyboard::frame() { return state().visible ? shownFrame() : hiddenFrame(); }

base::Value Keyboard::rectValue(const gfx::Rect& r) {
    base::ValueDict d;
    d[base::key("x")] = r.origin.x;
    d[base::key("y")] = r.origin.y;
    d[base::key("width")] = r.size.width;
    d[base::key("height")] = r.size.height;
    return base::Value(std::move(d));
}

gfx::Rect Keyboard::rectFromValue(const base::Value& v) {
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

void Keyboard::firstResponderChanged() {
    auto first = Responder::firstResponder();
    bool wanted = dynamic_cast<TextInput*>(first.get()) != nullptr;
    auto& s = state();
    if (wanted == s.visible) return;
    gfx::Rect begin = s.visible ? shownFrame() : hiddenFrame();
    s.visible = wanted;
    gfx::Rect end = frame();
    base::ValueDict info;
    info[base::key(kFrameBeginKey)] = rectValue(begin);
    info[base::key(kFrameEndKey)] = rectValue(end);
    info[base::key(kAnimationDurationKey)] = kAnimationDuration;
    info[base::key(kAnimationCurveKey)] = 7;
    base::Value userInfo(info);
    auto& center = base::NotificationCenter::defaultCenter();
    center.post(kWillChangeFrameNotification, nullptr, userInfo);
    center.post(wanted ? kWillShowNotification : kWillHideNotification, nullptr, userInfo);
    if (s.pendingDid) base::RunLoop::main().cancel(s.pendingDid);
    s.pendingDid = base::RunLoop::main().postAfter(kAnimationDuration, [wanted, userInfo] {
        state().pendingDid = 0;
        auto& center = base::NotificationCenter::defaultCenter();
        center.post(kDidChangeFrameNotification, nullptr, userInfo);
        center.post(wanted ? kDidShowNotification : kDidHideNotification, nullptr, userInfo);
    });
}

}  // namespace ui
