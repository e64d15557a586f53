#include "platform/host/EventTimes.h"

#include <chrono>

#include "platform/base/RunLoop.h"

// Last: it brings Xlib's macros (Bool, Status, None), which the headers above must not meet.
#include <SDL_syswm.h>

namespace host {
namespace {

// Longer than the app is ever busy; a stamp further back is of some other clock.
constexpr Uint32 kLongestWaitMilliseconds = 10000;

// The X server's clock: the system's monotonic one in milliseconds, as steady_clock reads it.
Uint32 xServerNow() {
    using namespace std::chrono;
    return static_cast<Uint32>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

std::optional<base::TimeInterval> madeAt(Uint32 stamp, Uint32 clockNow, base::TimeInterval uptime) {
    const Uint32 age = clockNow - stamp;  // unsigned: right across the clock's wrap
    if (age > kLongestWaitMilliseconds) return std::nullopt;
    return uptime - age / 1000.0;
}

base::TimeInterval EventTimes::madeAt(const SDL_Event& event) {
    const base::TimeInterval now = base::uptime();
    if (event.type == SDL_SYSWMEVENT) {
        record_.reset();
#if defined(SDL_VIDEO_DRIVER_X11)
        const SDL_SysWMmsg* message = event.syswm.msg;
        if (message && message->subsystem == SDL_SYSWM_X11) {
            const XEvent& x = message->msg.x11.event;
            switch (x.type) {
                case ButtonPress:
                    record_ = Record{SDL_MOUSEBUTTONDOWN, static_cast<Uint32>(x.xbutton.time)};
                    break;
                case ButtonRelease:
                    record_ = Record{SDL_MOUSEBUTTONUP, static_cast<Uint32>(x.xbutton.time)};
                    break;
                case KeyPress:
                    record_ = Record{SDL_KEYDOWN, static_cast<Uint32>(x.xkey.time)};
                    break;
                case KeyRelease:
                    record_ = Record{SDL_KEYUP, static_cast<Uint32>(x.xkey.time)};
                    break;
                case MotionNotify:
                    record_ = Record{SDL_MOUSEMOTION, static_cast<Uint32>(x.xmotion.time)};
                    break;
                default:
                    break;
            }
        }
#endif
        return now;
    }
    // The wheel is buttons 4 to 7 to the X server.
    const Uint32 kind = event.type == SDL_MOUSEWHEEL ? Uint32(SDL_MOUSEBUTTONDOWN) : event.type;
    std::optional<Record> record;
    record.swap(record_);
    std::optional<base::TimeInterval> made;
    if (record && record->kind == kind) made = host::madeAt(record->time, xServerNow(), now);
    if (!made) made = host::madeAt(event.common.timestamp, ticks_(), now);
    return made.value_or(now);
}

}  // namespace host
