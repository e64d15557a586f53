#pragma once

// Synthetic events of the desktop window, through the host's own event path: SDL's dummy video driver
// queues them as a window would get them, and the host's router takes them.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/base/RunLoop.h"
#include "platform/gfx/Geometry.h"
#include "platform/host/EventRouter.h"
#include "platform/ui/Screen.h"

namespace testsupport {

// Synthetic events of a window, delivered as the host's loop does. The window starts at 1.5 pixels per
// point; a resize tells where its manager's new size puts the picture. Each event is stamped when it is
// made, on the loop's clock, as SDL stamps events on its own: one handled later than made (a busy app)
// still counts from when it was made.
class DesktopEvents {
  public:
    static constexpr double kScale = 1.5;

    DesktopEvents() {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        initialised_ = SDL_Init(SDL_INIT_VIDEO) == 0;
    }
    ~DesktopEvents() {
        if (initialised_) SDL_Quit();
    }
    bool ready() const { return initialised_; }

    // The window manager gave the window this size; the picture is now `scale` pixels per point, its
    // corner at `origin`.
    void resize(int width, int height, double scale, gfx::Point origin) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        e.window.data1 = width;
        e.window.data2 = height;
        push(e);
        scale_ = scale;
        origin_ = origin;
    }
    void press(gfx::Point at) { button(SDL_MOUSEBUTTONDOWN, at); }
    void release(gfx::Point at) { button(SDL_MOUSEBUTTONUP, at); }
    // The pointer moves there with the button held (a drag) or not (hover).
    void moveTo(gfx::Point at, bool held = true) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.state = held ? SDL_BUTTON_LMASK : 0;
        e.motion.x = pixelX(at.x);
        e.motion.y = pixelY(at.y);
        push(e);
    }
    void hover(gfx::Point at) { moveTo(at, false); }
    // The pointer leaves the window.
    void leave() {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_LEAVE;
        push(e);
    }
    void click(gfx::Point at) {
        press(at);
        release(at);
    }
    // Positive: away from the person, or to the right.
    void wheel(gfx::Point at, float notches, float sideways = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = static_cast<Sint32>(notches);
        e.wheel.preciseY = notches;
        e.wheel.x = static_cast<Sint32>(sideways);
        e.wheel.preciseX = sideways;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        e.wheel.mouseX = pixelX(at.x);
        e.wheel.mouseY = pixelY(at.y);
        push(e);
    }
    void key(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
        keyDown(key, modifiers);
        keyUp(key, modifiers);
    }
    // A key going down; held, the desktop sends it again and again as repeats.
    void keyDown(SDL_Keycode key, Uint16 modifiers = KMOD_NONE, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = key;
        e.key.keysym.mod = modifiers;
        push(e);
    }
    void keyUp(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.mod = modifiers;
        push(e);
    }
    // Two fingers on a touchpad spreading (or closing, below 0) by a share of its size.
    void pinch(float spread) {
        SDL_Event e{};
        e.type = SDL_MULTIGESTURE;
        e.mgesture.numFingers = 2;
        e.mgesture.dDist = spread;
        push(e);
    }
    void type(const std::string& text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, text.c_str(), sizeof(e.text.text));
        push(e);
    }

    // Composing text of the input method, as it changes before it is typed.
    void compose(const std::string& text) {
        SDL_Event e{};
        e.type = SDL_TEXTEDITING;
        SDL_strlcpy(e.edit.text, text.c_str(), sizeof(e.edit.text));
        e.edit.start = static_cast<Sint32>(text.size());
        push(e);
    }

    // Hands every queued event to the router, as the host does between frames.
    void deliver() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) router_.handle(e);
    }
    // What the host does after each turn of the app's loop.
    void followFocusedField() { router_.followFocusedField(); }
    const host::EventRouter& router() const { return router_; }

  private:
    static gfx::Size startSize() {
        const gfx::Size points = ui::Screen::main().bounds().size;
        return {std::round(points.width * kScale), std::round(points.height * kScale)};
    }
    int pixelX(double points) const { return static_cast<int>(std::lround(origin_.x + points * scale_)); }
    int pixelY(double points) const { return static_cast<int>(std::lround(origin_.y + points * scale_)); }
    void button(Uint32 type, gfx::Point at) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = pixelX(at.x);
        e.button.y = pixelY(at.y);
        push(e);
    }
    // SDL's clock, in milliseconds: the loop's since these events began.
    Uint32 ticks() const { return static_cast<Uint32>(std::llround((base::uptime() - start_) * 1000)); }
    // Queued as made now; SDL_PushEvent would stamp it with SDL's own clock.
    void push(SDL_Event& e) {
        e.common.timestamp = ticks();
        ASSERT_EQ(SDL_PeepEvents(&e, 1, SDL_ADDEVENT, 0, 0), 1) << SDL_GetError();
    }

    bool initialised_ = false;
    double scale_ = kScale;
    gfx::Point origin_;
    base::TimeInterval start_ = base::uptime();
    host::EventRouter router_{ui::Screen::main().bounds().size, startSize(), [this] { return ticks(); }};
};

}  // namespace testsupport
