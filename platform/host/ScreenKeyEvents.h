#pragma once

#include <SDL.h>

#include <optional>

#include "platform/base/Types.h"
#include "platform/gfx/Geometry.h"

namespace host {

// The desktop keys that act on the screen rather than in a field, each as a finger would: Return does the
// focused field's return (on a form's last field, a tap on its main button), else taps the default
// control in front; Escape taps the cancel in front; Tab and Shift+Tab move the caret between fields;
// with no field focused, Up and Down turn the picker in front and Left and Right move between its
// columns, else Up and Down, Page Up and Down, Space and Shift+Space scroll the list or page under the
// pointer (a point of the screen, none while it is off the picture), and Left and Right turn the paging
// views. Ctrl with plus, minus and 0 zoom the front view that zooms with a pinch. A key the person made
// (`madeAt`, base::uptime) while a transition held touches off reaches nothing; a held Return, Escape or
// Tab acts once.
void screenKeyPressed(const SDL_KeyboardEvent& key, std::optional<gfx::Point> pointer,
                      base::TimeInterval madeAt);

}  // namespace host
