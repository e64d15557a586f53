#pragma once

#include <optional>

#include "platform/gfx/Geometry.h"

namespace ui {

// What the desktop keyboard's keys do to what is on screen rather than to a field: each is one more way
// to do what a finger does there. The window host calls these.
namespace keys {

// Taps the cancel control in front (see Control::isCancelControl) that a tap could reach: the topmost
// alert's cancel button before the popup under it. False when there is none: Escape does nothing.
bool escape();

enum class ScrollKey { LineUp, LineDown, PageUp, PageDown, Left, Right };
// Unless a field has the focus. The line and page keys move the list or page under the pointer (else
// the largest one on screen) by a wheel step or by its height, as the wheel does: a paging view turns
// a page. The page keys turn a sideways paging view where nothing scrolls up and down; Left and Right
// turn the paging view under the pointer, else the front one the person sees. False when nothing moves.
bool scroll(ScrollKey key, std::optional<gfx::Point> pointer);

}  // namespace keys
}  // namespace ui
