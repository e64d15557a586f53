#pragma once

#include <SDL.h>

namespace host {

// The desktop loop's wait for the window's events. Only the main thread talks to the display: other
// threads (network answers, the quit a signal asks for) wake the wait through an eventfd of its own,
// never through the window system. A display that goes away is then met by the main thread alone, and
// Xlib's own ending of the process on a broken connection runs once, there.
class EventWait {
  public:
    EventWait();
    ~EventWait();
    EventWait(const EventWait&) = delete;
    EventWait& operator=(const EventWait&) = delete;

    // Watches the window's display connection; where its kind has none to watch, waits are one frame
    // at most.
    void watch(SDL_Window* window);
    // From any thread.
    void wake();
    // Until the display has something to read, a wake, or the time is up (-1: no limit).
    void wait(int milliseconds);

  private:
    int wakeFd_ = -1;
    int displayFd_ = -1;
};

}  // namespace host
