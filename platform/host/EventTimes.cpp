#include "platform/host/EventTimes.h"

#include <chrono>
#include <utility>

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
            // The SDL event each of the window system's input events makes. Their records begin alike,
            // up to and with the time.
            const std::pair<int, Uint32> makes[] = {{ButtonPress, SDL_MOUSEBUTTONDOWN},
                                                    {ButtonRelease, SDL_MOUSEBUTTONUP},
                                                    {KeyPress, SDL_KEYDOWN},
                                                    {KeyRelease, SDL_KEYUP},
                                                    {MotionNotify, SDL_MOUSEMOTION}};
            for (const auto& [type, kind] : makes) {
                if (x.type == type) record_ = Record{kind, static_cast<Uint32>(x.xkey.time)};
            }
        }
#endif
        return now;
    }
    // The wheel is buttons 4 to 7 to the X server.
    const Uint32 kind = event.type == SDL_MOUSEWHEEL ? Uint32(SDL_MOUSEBUTTONDOWN) : event.type;
    std::optional<base::TimeInterval> made;
    // The record is the next event's of its kind: SDL may put another (a motion) before it.
    if (record_ && record_->kind == kind) {
        made = host::madeAt(record_->time, xServerNow(), now);
        record_.reset();
    }
    if (!made) made = host::madeAt(event.common.timestamp, ticks_(), now);
    return made.value_or(now);
}

}  // namespace host
