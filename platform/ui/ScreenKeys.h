#pragma once

#include <optional>

#include "platform/gfx/Geometry.h"

namespace ui {

class View;

// What the desktop keyboard's keys do to what is on screen rather than to a field: each is one more way
// to do what a finger does there. The window host calls these, and forms their tap on the main button.
namespace keys {

// A key that stands for a tap on the view: a tap at the middle of its shown part, through the window's
// touches as a finger gives it, so that whatever stops a finger stops the key: nothing when the tap would
// land elsewhere (a status overlay or a screen over the view, the view hidden or off the window) or on a
// disabled control. True when it tapped. (A key made during a transition is the host's to drop.)
bool tap(View& view);

// Taps the front cancel that a tap could reach: a cancel control (see Control::isCancelControl), or
// the surroundings of a popup that a tap outside closes (View::closesOnTap), where a tap lands on them.
// The topmost alert's cancel button goes before the popup under it. False when there is none: Escape
// does nothing.
bool escape();

// Unless a field has the focus: taps the front default control a tap could reach (see
// Control::isDefaultControl). False when there is none.
bool confirm();

// Unless a field has the focus: the caret into the first (else the last) field a tap could reach, in the
// order the person reads them (ReadingOrder.h).
bool focusField(bool first);

enum class ScrollKey { LineUp, LineDown, PageUp, PageDown, Left, Right };
// Unless a field has the focus. With a picker that a tap could reach, Up and Down turn its key column
// (PickerView::keyComponent) a row as the wheel does, and Left and Right move to the column beside it.
// Else the line and page keys move the list or page under the pointer (else the largest one on screen)
// by a wheel step or by its height, as the wheel does: a paging view turns a page. The page keys turn a
// sideways paging view where nothing scrolls up and down; Left and Right turn the paging view under the
// pointer, else the front one the person sees. False when nothing moves.
bool scroll(ScrollKey key, std::optional<gfx::Point> pointer);

enum class ZoomKey { In, Out, Actual };
// A pinch on the front view that zooms with one (ScrollView::zoomsWithPinch) and that a tap could reach,
// about the middle of what its content is seen through (the view less its content insets): in or out by
// a notch of the wheel, or back to zoom 1. False when there is none.
bool zoom(ZoomKey key);

}  // namespace keys
}  // namespace ui
