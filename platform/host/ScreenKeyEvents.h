#pragma once

#include <SDL.h>

#include <optional>

#include "platform/gfx/Geometry.h"

namespace host {

// The desktop keys that act on the screen rather than in a field: Escape taps the cancel in front;
// with no field focused, Up and Down turn the picker in front and Left and Right move between its
// columns, else Up and Down, Page Up and Down, Space and Shift+Space scroll the list or page under the
// pointer (a point of the screen, none while it is off the picture), and Left and Right turn the paging
// views. True when the key was used up here.
bool screenKeyPressed(const SDL_KeyboardEvent& key, std::optional<gfx::Point> pointer);

}  // namespace host
