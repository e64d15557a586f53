#pragma once

#include <SDL.h>

#include <optional>

#include "platform/gfx/Geometry.h"
#include "platform/ui/Window.h"

namespace host {

// Turns the desktop window's events into what a finger and the phone's keyboard do in the key window:
// the left button is a finger (held still, a long press; moved, a drag), the wheel scrolls the scroll
// view or turns the picker column under the pointer, typed text and the editing keys reach the
// focused field.
class EventRouter {
  public:
    // Window pixels per point.
    explicit EventRouter(double scale) : scale_(scale) {}

    void handle(const SDL_Event& event);

  private:
    gfx::Point toPoints(int x, int y) const { return {x / scale_, y / scale_}; }
    void wheel(ui::Window& window, gfx::Point at, double lines);
    void key(const SDL_KeyboardEvent& key);

    double scale_;
    std::optional<ui::Window::TouchId> touch_;
    // Wheel movement not yet a whole picker row.
    double wheelRows_ = 0;
};

}  // namespace host
