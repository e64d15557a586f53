#include "platform/host/EventWait.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "platform/host/SDL.h"

// Last: it brings Xlib's macros (Bool, Status, None), which the headers above must not meet.
#include <SDL_syswm.h>

namespace host {
namespace {

// A wait with nothing to watch on the display still sees its events a frame later.
constexpr int kBlindWaitMilliseconds = 16;

}  // namespace

EventWait::EventWait() : wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

EventWait::~EventWait() {
    if (wakeFd_ >= 0) close(wakeFd_);
}

void EventWait::watch(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !sdl().GetWindowWMInfo(window, &info)) return;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) displayFd_ = ConnectionNumber(info.info.x11.display);
#endif
}

void EventWait::wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = write(wakeFd_, &one, sizeof one);
}

void EventWait::wait(int milliseconds) {
    if (displayFd_ < 0) {
        milliseconds = milliseconds < 0 ? kBlindWaitMilliseconds : std::min(milliseconds, kBlindWaitMilliseconds);
    }
    pollfd watched[2] = {{wakeFd_, POLLIN, 0}, {displayFd_, POLLIN, 0}};
    poll(watched, displayFd_ < 0 ? 1 : 2, milliseconds);
    std::uint64_t count;
    [[maybe_unused]] auto read = ::read(wakeFd_, &count, sizeof count);
}

}  // namespace host
