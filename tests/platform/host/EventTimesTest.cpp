#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

#include "platform/base/RunLoop.h"
#include "platform/host/EventTimes.h"

// Last: it brings Xlib's macros, which the headers above must not meet.
#include <SDL_syswm.h>

namespace {

// A stamp on a clock of milliseconds maps back from now by its age, across the clock's wrap; one
// further back than the app ever waits, or ahead of the clock, is of some other clock.
TEST(EventTimesTest, AStampCountsBackFromNowByItsAge) {
    struct Case {
        const char* what;
        Uint32 stamp, clockNow;
        std::optional<double> madeAt;
    };
    const double uptime = 500;
    const std::vector<Case> cases{
        {"made now", 9000, 9000, 500},
        {"waited 260 ms", 9000, 9260, 499.74},
        {"across the wrap", 0xFFFFFF00u, 0x100u, 499.488},
        {"ten seconds back", 1000, 11000, 490},
        {"further back", 1000, 11001, std::nullopt},
        {"ahead of the clock", 9001, 9000, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto made = host::madeAt(c.stamp, c.clockNow, uptime);
        ASSERT_EQ(made.has_value(), c.madeAt.has_value());
        if (made) {
            EXPECT_NEAR(*made, *c.madeAt, 1e-9);
        }
    }
}

// The window system's record of a click, made 260 ms ago, comes before SDL's events of it, a motion of
// the pointer first: the click counts from the record's time; SDL's own stamp (when it read the click)
// stands in for events with no record, and for a record of no time (a synthetic event).
TEST(EventTimesTest, AClickCountsFromTheWindowSystemsTimeThoughAMotionComesBeforeIt) {
    using namespace std::chrono;
    const auto xNow = [] {
        return static_cast<Uint32>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
    Uint32 sdlNow = 5000;
    host::EventTimes times([&] { return sdlNow; });
    auto record = [&](int type, Uint32 time) {
        SDL_SysWMmsg message{};
        message.subsystem = SDL_SYSWM_X11;
        message.msg.x11.event.type = type;
        message.msg.x11.event.xbutton.time = time;
        SDL_Event event{};
        event.type = SDL_SYSWMEVENT;
        event.syswm.msg = &message;
        times.madeAt(event);
    };
    auto sdlEvent = [&](Uint32 type, Uint32 stamp) {
        SDL_Event event{};
        event.type = type;
        event.common.timestamp = stamp;
        return times.madeAt(event);
    };

    record(ButtonPress, xNow() - 260);
    const double before = base::uptime();
    EXPECT_NEAR(sdlEvent(SDL_MOUSEMOTION, sdlNow), before, 0.005) << "the motion has no record of its own";
    EXPECT_NEAR(sdlEvent(SDL_MOUSEBUTTONDOWN, sdlNow), before - 0.26, 0.005);
    EXPECT_NEAR(sdlEvent(SDL_MOUSEBUTTONUP, sdlNow - 40), base::uptime() - 0.04, 0.005) << "SDL's stamp";
    record(KeyPress, 0);
    EXPECT_NEAR(sdlEvent(SDL_KEYDOWN, sdlNow - 10), base::uptime() - 0.01, 0.005) << "a synthetic key";
}

}  // namespace
