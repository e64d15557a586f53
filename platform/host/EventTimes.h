#pragma once

#include <SDL.h>

#include <functional>
#include <optional>

#include "platform/base/Types.h"

namespace host {

// When the person made each input event, on the clock that spans and the touch hold count on
// (base::uptime): while the app is busy, events wait in the display's queue, and SDL stamps them only when
// it reads them. The window system's own record of an input event (SDL_SYSWMEVENT, once the host asks for
// them) carries the time it was made; SDL's stamp stands in where there is none.
class EventTimes {
  public:
    // `ticks`: the clock SDL stamps its events on (SDL_GetTicks), in milliseconds.
    explicit EventTimes(std::function<Uint32()> ticks) : ticks_(std::move(ticks)) {}

    // Every event, in order; when it was made. The window system's record comes just before the SDL
    // event it makes.
    base::TimeInterval madeAt(const SDL_Event& event);

  private:
    struct Record {
        Uint32 kind;  // the SDL event type it makes
        Uint32 time;  // the window system's milliseconds
    };

    std::function<Uint32()> ticks_;
    std::optional<Record> record_;
};

// When an event stamped `stamp` on a clock of milliseconds (wrapping at 2^32) that now reads `clockNow`
// was made, on the clock that now reads `uptime`; nothing when the stamp lies further back than any
// wait for the app (a stamp of some other clock).
std::optional<base::TimeInterval> madeAt(Uint32 stamp, Uint32 clockNow, base::TimeInterval uptime);

}  // namespace host
