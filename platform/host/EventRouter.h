#pragma once

#include <SDL.h>

#include <functional>
#include <optional>

#include "platform/gfx/Geometry.h"
#include "platform/host/EventTimes.h"
#include "platform/host/TextEntry.h"
#include "platform/ui/Window.h"

namespace host {

// Turns the desktop window's events into what a finger and the phone's keyboard do in the key window:
// the left button is a finger (held still, a long press; moved, a drag; clicked twice, a double tap;
// held with Shift, a pointer's Shift+click), the wheel scrolls the scroll view or turns the picker column
// under the pointer (which the arrow keys then turn too), with Ctrl, or a touchpad's pinch, it is a pinch
// on the zooming view under the pointer, typed and composed text and the editing keys reach the focused
// field (TextEntry.h), and the keys that act on the screen go there (ScreenKeyEvents.h). A click or key
// counts from when the person made it (EventTimes.h).
class EventRouter {
  public:
    // The screen's size in points and the window's size in its own units, as its events give positions;
    // `ticks` is the clock SDL stamps events on.
    EventRouter(gfx::Size points, gfx::Size window, std::function<Uint32()> ticks)
        : points_(points), window_(window), times_(std::move(ticks)) {}

    void handle(const SDL_Event& event);
    // After each turn of the app's loop: the desktop's text input follows the focused field.
    void followFocusedField() {
        textEntry_.follow([this](const gfx::Rect& r) { return toWindow(r); });
    }
    const TextEntry& textEntry() const { return textEntry_; }

  private:
    // Where a window position falls on the screen; nothing outside the picture.
    std::optional<gfx::Point> toPoints(int x, int y) const;
    // The same, past the picture's edges too (a drag that leaves it).
    gfx::Point toPointsUnbounded(int x, int y) const;
    // A rectangle of the screen in the window's units.
    gfx::Rect toWindow(const gfx::Rect& points) const;
    void wheel(ui::Window& window, gfx::Point at, gfx::Point notches);
    // A pinch on the zooming view under the point, about it, by `factor`.
    void pinch(ui::Window& window, gfx::Point at, double factor);
    // The picker column the pointer comes over is the one the arrow keys turn.
    void hover(ui::Window& window, gfx::Point at);

    gfx::Size points_;
    // Follows the window's size events: a window manager may resize the window at any time.
    gfx::Size window_;
    std::optional<ui::Window::TouchId> touch_;
    // Where the pointer is on the screen; none while it is off the picture.
    std::optional<gfx::Point> pointer_;
    // The keyboard modifiers held, as the last key event left them; a click carries them.
    ui::KeyModifierFlags modifiers_ = 0;
    // Wheel movement not yet a whole picker row.
    double wheelRows_ = 0;
    // Whether Ctrl is down, as the key events read so far have it.
    bool control_ = false;
    EventTimes times_;
    TextEntry textEntry_;
};

}  // namespace host
