#pragma once

#include <SDL.h>

#include <functional>
#include <optional>

#include "platform/gfx/Geometry.h"

namespace host {

// Typing into the focused field from the desktop: typed text and the input method's composing text,
// the editing keys (Backspace, Delete, the arrows and Home/End, with Shift to select; the clipboard
// shortcuts), and SDL's text input, on only while a field has the focus, with the input method's
// candidate window by the caret.
class TextEntry {
  public:
    // Typed or composing text, or a key-down; whether it was the focused field's. Keys a field does
    // not edit with (Return, Tab, Escape, Up and Down, the page keys) are left to the router.
    bool handle(const SDL_Event& event);
    // After each turn of the app's loop: text input on exactly while a field has the focus, told where
    // its caret is. `toWindow` takes a rectangle of the screen in points to the window's units.
    void follow(const std::function<gfx::Rect(const gfx::Rect&)>& toWindow);
    // Where the input method was last told the caret is (window units); nothing while no field has
    // the focus.
    const std::optional<SDL_Rect>& caretInWindow() const { return caret_; }

  private:
    std::optional<SDL_Rect> caret_;
};

}  // namespace host
